#pragma once
// The Direct3D 7 device. State calls keep Direct3D's meaning and defaults;
// the backend turns the stored state into its own at each draw.
//
// Lighting as Direct3D does it without lights: with D3DRENDERSTATE_LIGHTING
// on, a vertex's colour is material.emissive + material.ambient * AMBIENT
// (the vertex's own diffuse colour is not used); with lighting off, it is the
// vertex's diffuse colour (white when the format has none). Pre-transformed
// vertices are never lit and never fogged. Fog is per vertex, linear in the
// eye-space depth between FOGSTART and FOGEND (floats passed as their bits).
// The back buffer has no alpha channel: destination alpha reads as 1.
// Textures have no alpha either (alpha 1); an empty texture stage samples
// opaque white, so untextured draws show their vertex colour. Specular
// colours are accepted in vertices but not added (no lights exist to make
// them). rhw is not used: pre-transformed quads are drawn flat.
//
// Cost of state calls: the OpenGL backend keeps a shadow of the GL state
// (gl_state.h) and at each draw sends GL only what differs from the last
// draw, so setting a state to the value it already has costs a comparison.
// Drawing code can therefore set the whole block of states it relies on
// before it draws (ApplyRenderStates with a named block) instead of
// restoring what it changed afterwards.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/ref.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/trace.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

class DirectDraw;

// One render state and its value. A named, constant array of them is a
// block of render states that a drawing step sets in one call, e.g.
//   constexpr RenderStateValue kAdditiveNoDepth[] = {
//       {D3DRENDERSTATE_ZENABLE, D3DZB_FALSE}, {D3DRENDERSTATE_ALPHABLENDENABLE, 1},
//       {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE}, {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE}};
//   device->ApplyRenderStates(kAdditiveNoDepth);
struct RenderStateValue {
  RenderState state;
  std::uint32_t value;
};

class Device : public Unknown {
 public:
  Device(DirectDraw* owner, const DeviceDesc& desc, Surface* target);

  HRESULT GetCaps(DeviceDesc* out);
  HRESULT EnumTextureFormats(std::vector<PixelFormat>* out);
  HRESULT SetRenderState(RenderState state, std::uint32_t value);
  HRESULT GetRenderState(RenderState state, std::uint32_t* value);
  // Sets each state of the block in order, as that many SetRenderState
  // calls do (a recording backend sees each); stops at the first failure.
  HRESULT ApplyRenderStates(std::span<const RenderStateValue> block);
  HRESULT SetTextureStageState(std::uint32_t stage, TextureStageState state, std::uint32_t value);
  HRESULT GetTextureStageState(std::uint32_t stage, TextureStageState state, std::uint32_t* value);
  // Binds a texture (null unbinds; the stage then passes the colour through).
  HRESULT SetTexture(std::uint32_t stage, Surface* texture);
  HRESULT GetTexture(std::uint32_t stage, Surface** out);
  HRESULT SetTransform(TransformType type, const Matrix& matrix);
  HRESULT GetTransform(TransformType type, Matrix* out);
  HRESULT SetMaterial(const Material& material);
  HRESULT GetMaterial(Material* out);
  HRESULT SetViewport(const Viewport& viewport);
  HRESULT GetViewport(Viewport* out);
  HRESULT SetRenderTarget(Surface* target, std::uint32_t flags);
  HRESULT GetRenderTarget(Surface** out);
  // Only full-surface clears (count 0, no rectangles) are supported.
  HRESULT Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags,
                std::uint32_t color, float z, std::uint32_t stencil);
  HRESULT BeginScene();
  HRESULT EndScene();
  // Draws vertex_count vertices of format fvf from memory.
  HRESULT DrawPrimitive(PrimitiveType type, std::uint32_t fvf, const void* vertices,
                        std::uint32_t vertex_count, std::uint32_t flags);

  // The rendered back buffer as RGBA bytes, top row first (capture mode).
  HRESULT ReadBackBuffer(std::vector<std::uint8_t>* rgba, std::uint32_t* width,
                         std::uint32_t* height);

  // ---- state as stored (backends read it at draw time) ----
  std::uint32_t render_state(RenderState s) const { return render_states_[s]; }
  std::uint32_t stage_state(std::uint32_t stage, TextureStageState s) const {
    return stage_states_[stage][s];
  }
  Surface* texture(std::uint32_t stage) const { return textures_[stage].get(); }
  const Matrix& transform(TransformType t) const { return transforms_[t]; }
  const Material& material() const { return material_; }
  const Viewport& viewport() const { return viewport_; }
  Surface* render_target() const { return target_.get(); }
  DirectDraw* owner() const { return owner_.get(); }
  const DeviceDesc& desc() const { return desc_; }
  bool in_scene() const { return in_scene_; }
  // Hands the draws so far to the rasteriser and waits until they are
  // drawn. A software rasteriser holds every draw's vertices and binned
  // commands until then, so many views drawn before one present (the
  // start-up warm-up) would pile up; handing them over without waiting is
  // not enough, as a rasteriser slowed by a busy machine queues several
  // views' worth. Within a frame it only costs (the frame's tiles are
  // loaded and stored twice, and the caller waits).
  void Finish();
  // Bumped on every state change; lets a backend skip re-applying state.
  std::uint64_t state_version() const { return state_version_; }

 protected:
  ~Device() override;
  // Backend work. Arguments are already validated.
  virtual void DoClear(std::uint32_t flags, std::uint32_t color, float z) = 0;
  virtual void DoDraw(PrimitiveType type, std::uint32_t fvf, const void* vertices,
                      std::uint32_t vertex_count) = 0;
  virtual void DoBeginScene() {}
  virtual void DoEndScene() {}
  virtual void DoFinish() {}
  virtual HRESULT DoReadBack(std::vector<std::uint8_t>* rgba, std::uint32_t width,
                             std::uint32_t height) = 0;
  CallSink* sink() const;

 private:
  void SetDefaults();

  Ref<DirectDraw> owner_;
  DeviceDesc desc_;
  Ref<Surface> target_;
  std::array<std::uint32_t, kRenderStateCount> render_states_{};
  std::array<std::array<std::uint32_t, kTextureStageStateCount>, kMaxTextureStages> stage_states_{};
  std::array<Ref<Surface>, kMaxTextureStages> textures_;
  std::array<Matrix, 4> transforms_{};
  Material material_;
  Viewport viewport_;
  bool in_scene_ = false;
  std::uint64_t state_version_ = 1;
};

}  // namespace platform::gfx
