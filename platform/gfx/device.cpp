/*
 * Implements the Direct3D device as a store of drawing state: render states, per-stage texture
 * states, bound textures, transforms, material, viewport and render target live in Device's
 * fields, and each successful setter increments state_version_. Most methods trace first and
 * return a failure from the trace sink before their own checks; the getters for render and stage
 * states, textures, material and render target do not trace. BeginScene and EndScene toggle
 * in_scene_, and DrawPrimitive is accepted only inside a scene. After their checks pass, the
 * clearing, scene, drawing and read-back calls go to the DoClear, DoBeginScene, DoEndScene,
 * DoDraw, DoFinish and DoReadBack hooks.
 */
#include "platform/gfx/device.h"

#include <bit>

#include "platform/gfx/ddraw.h"
#include "platform/gfx/matrix.h"

namespace platform::gfx {

// Shares references to the owner and the target, then fills the default state, whose viewport
// covers the whole target.
Device::Device(DirectDraw* owner, const DeviceDesc& desc, Surface* target)
    : owner_(Ref<DirectDraw>::Share(owner)), desc_(desc), target_(Ref<Surface>::Share(target)) {
  SetDefaults();
}

Device::~Device() = default;

// A null owner gives a null sink.
CallSink* Device::sink() const { return owner_ ? owner_->sink() : nullptr; }

void Device::SetDefaults() {
  auto& rs = render_states_;
  rs[D3DRENDERSTATE_ZENABLE] = D3DZB_TRUE;
  rs[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRENDERSTATE_ZWRITEENABLE] = 1;
  rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
  // Float-valued states such as fog start, end and density are kept as their bit pattern in the
  // 32-bit slot.
  rs[D3DRENDERSTATE_FOGSTART] = std::bit_cast<std::uint32_t>(0.0f);
  rs[D3DRENDERSTATE_FOGEND] = std::bit_cast<std::uint32_t>(1.0f);
  rs[D3DRENDERSTATE_FOGDENSITY] = std::bit_cast<std::uint32_t>(1.0f);
  rs[D3DRENDERSTATE_LIGHTING] = 1;
  rs[D3DRENDERSTATE_COLORVERTEX] = 1;
  rs[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFFu;
  // Stage 0 modulates the texture with the current colour and takes alpha from the texture, while
  // later stages start disabled, so a single bound texture draws unless the caller enables more
  // stages. Each stage reads the texture coordinate set of its own index.
  for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    auto& ts = stage_states_[stage];
    ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    ts[D3DTSS_TEXCOORDINDEX] = stage;
    // The combined ADDRESS state and its U and V halves start equal.
    ts[D3DTSS_ADDRESS] = ts[D3DTSS_ADDRESSU] = ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    ts[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    ts[D3DTSS_MINFILTER] = D3DTFN_POINT;
    ts[D3DTSS_MIPFILTER] = D3DTFP_NONE;
  }
  // Every transform starts as the identity.
  for (auto& t : transforms_) t = IdentityMatrix();
  if (target_) {
    viewport_.width = target_->width();
    viewport_.height = target_->height();
  }
}

HRESULT Device::GetCaps(DeviceDesc* out) {
  if (HRESULT hr = Trace(sink(), "GetCaps", this); FAILED(hr)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = desc_;
  return D3D_OK;
}

HRESULT Device::EnumTextureFormats(std::vector<PixelFormat>* out) {
  if (HRESULT hr = Trace(sink(), "EnumTextureFormats", this); FAILED(hr)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = owner_->backend().TextureFormats(desc_.id);
  return D3D_OK;
}

HRESULT Device::SetRenderState(RenderState state, std::uint32_t value) {
  if (HRESULT hr = Trace(sink(), "SetRenderState", this, {double(state), double(value)}); FAILED(hr))
    return hr;
  // The bounds check follows the trace, so an out-of-range state is still traced before it is
  // rejected.
  if (state >= kRenderStateCount) return DDERR_INVALIDPARAMS;
  render_states_[state] = value;
  ++state_version_;
  return D3D_OK;
}

// Applies the block in order and stops at the first failure; the entries before it stay applied.
HRESULT Device::ApplyRenderStates(std::span<const RenderStateValue> block) {
  for (const RenderStateValue& v : block)
    if (HRESULT hr = SetRenderState(v.state, v.value); FAILED(hr)) return hr;
  return D3D_OK;
}

HRESULT Device::GetRenderState(RenderState state, std::uint32_t* value) {
  if (state >= kRenderStateCount || !value) return DDERR_INVALIDPARAMS;
  *value = render_states_[state];
  return D3D_OK;
}

HRESULT Device::SetTextureStageState(std::uint32_t stage, TextureStageState state,
                                     std::uint32_t value) {
  if (HRESULT hr = Trace(sink(), "SetTextureStageState", this,
                         {double(stage), double(state), double(value)});
      FAILED(hr)) {
    return hr;
  }
  if (stage >= kMaxTextureStages || state >= kTextureStageStateCount) return DDERR_INVALIDPARAMS;
  stage_states_[stage][state] = value;
  // Setting D3DTSS_ADDRESS also sets ADDRESSU and ADDRESSV; setting U or V alone leaves ADDRESS
  // unchanged.
  if (state == D3DTSS_ADDRESS) {
    stage_states_[stage][D3DTSS_ADDRESSU] = stage_states_[stage][D3DTSS_ADDRESSV] = value;
  }
  ++state_version_;
  return D3D_OK;
}

HRESULT Device::GetTextureStageState(std::uint32_t stage, TextureStageState state,
                                     std::uint32_t* value) {
  if (stage >= kMaxTextureStages || state >= kTextureStageStateCount || !value)
    return DDERR_INVALIDPARAMS;
  *value = stage_states_[stage][state];
  return D3D_OK;
}

HRESULT Device::SetTexture(std::uint32_t stage, Surface* texture) {
  if (HRESULT hr = Trace(sink(), "SetTexture", this,
                         {double(stage), double(texture ? texture->serial() : 0)});
      FAILED(hr)) {
    return hr;
  }
  if (stage >= kMaxTextureStages) return DDERR_INVALIDPARAMS;
  // Only memory surfaces can be textures; null unbinds the stage.
  if (texture && texture->kind() != SurfaceKind::Memory) return DDERR_INVALIDPARAMS;
  // Share takes a reference, so a texture stays alive while it is bound.
  textures_[stage] = Ref<Surface>::Share(texture);
  ++state_version_;
  return D3D_OK;
}

HRESULT Device::GetTexture(std::uint32_t stage, Surface** out) {
  if (stage >= kMaxTextureStages || !out) return DDERR_INVALIDPARAMS;
  *out = textures_[stage].get();
  // The caller receives a new reference and must Release it; an empty stage returns null.
  if (*out) (*out)->AddRef();
  return D3D_OK;
}

HRESULT Device::SetTransform(TransformType type, const Matrix& matrix) {
  if (HRESULT hr = Trace(sink(), "SetTransform", this, {double(type)}, &matrix, sizeof matrix);
      FAILED(hr)) {
    return hr;
  }
  // Only types from WORLD to PROJECTION are accepted, since the type indexes transforms_.
  if (type < D3DTRANSFORMSTATE_WORLD || type > D3DTRANSFORMSTATE_PROJECTION)
    return DDERR_INVALIDPARAMS;
  transforms_[type] = matrix;
  ++state_version_;
  return D3D_OK;
}

HRESULT Device::GetTransform(TransformType type, Matrix* out) {
  if (HRESULT hr = Trace(sink(), "GetTransform", this, {double(type)}); FAILED(hr)) return hr;
  if (type < D3DTRANSFORMSTATE_WORLD || type > D3DTRANSFORMSTATE_PROJECTION || !out)
    return DDERR_INVALIDPARAMS;
  *out = transforms_[type];
  return D3D_OK;
}

HRESULT Device::SetMaterial(const Material& material) {
  if (HRESULT hr = Trace(sink(), "SetMaterial", this, {}, &material, sizeof material); FAILED(hr))
    return hr;
  material_ = material;
  ++state_version_;
  return D3D_OK;
}

HRESULT Device::GetMaterial(Material* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = material_;
  return D3D_OK;
}

HRESULT Device::SetViewport(const Viewport& viewport) {
  if (HRESULT hr = Trace(sink(), "SetViewport", this,
                         {double(viewport.x), double(viewport.y), double(viewport.width),
                          double(viewport.height), viewport.min_z, viewport.max_z});
      FAILED(hr)) {
    return hr;
  }
  // The viewport must be non-empty and lie inside the target: on a 640x480 target, x = 600 with
  // width 40 is accepted (600 + 40 = 640), but width 41 fails.
  if (!target_ || viewport.width == 0 || viewport.height == 0 ||
      viewport.x + viewport.width > target_->width() ||
      viewport.y + viewport.height > target_->height()) {
    return DDERR_INVALIDPARAMS;
  }
  viewport_ = viewport;
  ++state_version_;
  return D3D_OK;
}

HRESULT Device::GetViewport(Viewport* out) {
  if (HRESULT hr = Trace(sink(), "GetViewport", this); FAILED(hr)) return hr;
  if (!out) return DDERR_INVALIDPARAMS;
  *out = viewport_;
  return D3D_OK;
}

HRESULT Device::SetRenderTarget(Surface* target, std::uint32_t flags) {
  if (HRESULT hr = Trace(sink(), "SetRenderTarget", this, {double(flags)}); FAILED(hr)) return hr;
  // Switching the target leaves viewport_ as it was.
  if (!target || target->kind() != SurfaceKind::BackBuffer) return DDERR_INVALIDPARAMS;
  target_ = Ref<Surface>::Share(target);
  ++state_version_;
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(Surface** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = target_.get();
  if (*out) (*out)->AddRef();
  return D3D_OK;
}

HRESULT Device::Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags,
                      std::uint32_t color, float z, std::uint32_t stencil) {
  if (HRESULT hr = Trace(sink(), "Clear", this,
                         {double(count), double(flags), double(color), z, double(stencil)});
      FAILED(hr)) {
    return hr;
  }
  // Only a whole-target clear is supported; any rect list returns DDERR_UNSUPPORTED.
  if (count != 0 || rects) return DDERR_UNSUPPORTED;
  // A lost target refuses clears, and BeginScene, with DDERR_SURFACELOST until it is restored.
  if (target_ && target_->IsLost() != DD_OK) return DDERR_SURFACELOST;
  DoClear(flags, color, z);
  return D3D_OK;
}

HRESULT Device::BeginScene() {
  if (HRESULT hr = Trace(sink(), "BeginScene", this); FAILED(hr)) return hr;
  // A nested BeginScene fails; in_scene_ is set only after the lost check, so a failed BeginScene
  // leaves the device outside a scene.
  if (in_scene_) return D3DERR_SCENE_IN_SCENE;
  if (target_ && target_->IsLost() != DD_OK) return DDERR_SURFACELOST;
  in_scene_ = true;
  DoBeginScene();
  return D3D_OK;
}

HRESULT Device::EndScene() {
  if (HRESULT hr = Trace(sink(), "EndScene", this); FAILED(hr)) return hr;
  if (!in_scene_) return D3DERR_SCENE_NOT_IN_SCENE;
  in_scene_ = false;
  DoEndScene();
  return D3D_OK;
}

void Device::Finish() {
  // The trace result is ignored, and DoFinish is always called.
  Trace(sink(), "Finish", this);
  DoFinish();
}

HRESULT Device::DrawPrimitive(PrimitiveType type, std::uint32_t fvf, const void* vertices,
                              std::uint32_t vertex_count, std::uint32_t flags) {
  // The stride is computed before the trace so the trace can record stride times count bytes of
  // vertex data; a stride of 24 with 3 vertices records 72 bytes.
  const std::uint32_t stride = VertexStride(fvf);
  if (HRESULT hr = Trace(sink(), "DrawPrimitive", this,
                         {double(type), double(fvf), double(vertex_count), double(flags),
                          double(textures_[0] ? textures_[0]->serial() : 0)},
                         vertices, static_cast<std::size_t>(stride) * vertex_count);
      FAILED(hr)) {
    return hr;
  }
  // A zero stride or a primitive type outside POINTLIST to TRIANGLEFAN is rejected before the
  // scene check.
  if (!vertices || stride == 0 || type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN)
    return DDERR_INVALIDPARAMS;
  if (!in_scene_) return D3DERR_SCENE_NOT_IN_SCENE;
  // Zero vertices succeed without drawing, but only inside a scene.
  if (vertex_count == 0) return D3D_OK;
  DoDraw(type, fvf, vertices, vertex_count);
  return D3D_OK;
}

HRESULT Device::ReadBackBuffer(std::vector<std::uint8_t>* rgba, std::uint32_t* width,
                               std::uint32_t* height) {
  if (HRESULT hr = Trace(sink(), "ReadBackBuffer", this); FAILED(hr)) return hr;
  if (!rgba || !width || !height || !target_) return DDERR_INVALIDPARAMS;
  *width = target_->width();
  *height = target_->height();
  // The buffer is sized to width * height * 4 and zeroed before DoReadBack fills it; 640x480 gives
  // 1,228,800 bytes. Width and height are written even if DoReadBack then fails.
  rgba->assign(static_cast<std::size_t>(*width) * *height * 4, 0);
  return DoReadBack(rgba, *width, *height);
}

}  // namespace platform::gfx
