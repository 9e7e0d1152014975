// The OpenGL 2.1 (compatibility profile) backend: one GL context per
// DirectDraw object, made on the saver's SDL window. When the mode's size
// is the window's, frames draw straight into the window's own back buffer
// and presenting only swaps; otherwise the back buffer is a framebuffer
// object of the mode's size and presenting scales it to the window. For a
// software rasteriser that copy costs as much as filling the screen once
// more, so the direct path matters.
// Direct3D's conventions are converted here: row-vector matrices load into
// GL unchanged (GL reads them transposed), the projection's depth 0..1 is
// mapped to GL's -1..1, pre-transformed pixels go through an orthographic
// projection with y down, and culling follows Direct3D's screen winding.

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/gfx/backend.h"
#include "platform/gfx/device.h"
#include "platform/gfx/display_modes.h"
#include "platform/gfx/gl_state.h"
#include "platform/gfx/matrix.h"
#include "platform/scrnsave/window.h"

namespace platform::gfx {
namespace {

// Keeps SDL's video subsystem up for as long as an object needs it.
class VideoInit {
 public:
  VideoInit() { ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
  ~VideoInit() { if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  VideoInit(const VideoInit&) = delete;
  VideoInit& operator=(const VideoInit&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// The desktop's bits per pixel as DirectDraw counted them (X8R8G8B8 = 32).
std::uint32_t DesktopBits(int display) {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return 32;
  const std::uint32_t bits = SDL_BITSPERPIXEL(mode.format);
  return bits == 24 ? 32 : bits;
}

bool IsSoftwareRenderer(const std::string& renderer) {
  for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
    if (renderer.find(name) != std::string::npos) return true;
  return false;
}

// The GL renderer's name, from a short-lived hidden window; cached.
std::string ProbeRenderer() {
  static std::mutex mutex;
  static bool probed = false;
  static std::string renderer;
  std::lock_guard lock(mutex);
  if (probed) return renderer;
  probed = true;
  VideoInit video;
  if (!video.ok()) return renderer;
  SDL_Window* old_window = SDL_GL_GetCurrentWindow();
  SDL_GLContext old_context = SDL_GL_GetCurrentContext();
  SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (w) {
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (c) {
      if (const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = r;
      SDL_GL_DeleteContext(c);
    }
    SDL_DestroyWindow(w);
  }
  if (old_window && old_context) SDL_GL_MakeCurrent(old_window, old_context);
  return renderer;
}

GLenum BlendFactor(std::uint32_t f) {
  switch (f) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

GLenum CompareFunc(std::uint32_t f) {
  switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum CombineSource(std::uint32_t arg) {
  switch (arg & 0xF) {
    case D3DTA_DIFFUSE: return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return GL_PREVIOUS;
  }
}

GLenum WrapMode(std::uint32_t a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

void ColorToFloats(std::uint32_t argb, float* out) {
  out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

// Vertex as handed to GL.
// GL's lighting stays off (lit colours are worked out here), so normals
// are never sent.
struct GlVertex {
  float pos[3];
  float color[4];
  float tex[2];
  float fog;
};

class GlDisplay;

class GlDevice : public Device {
 public:
  GlDevice(DirectDraw* owner, const DeviceDesc& desc, Surface* target, GlDisplay* display)
      : Device(owner, desc, target), display_(display) {}

 protected:
  void DoClear(std::uint32_t flags, std::uint32_t color, float z) override;
  void DoFinish() override { glFinish(); }
  void DoDraw(PrimitiveType type, std::uint32_t fvf, const void* vertices,
              std::uint32_t vertex_count) override;
  HRESULT DoReadBack(std::vector<std::uint8_t>* rgba, std::uint32_t width,
                     std::uint32_t height) override;

 private:
  // Where a draw's vertex fog goes. GL's own fog costs the software
  // rasteriser an extra interpolated value and a blend per pixel; when the
  // draw's colour allows it, the same per-vertex fog factor rides in the
  // vertex colour instead, with the same picture.
  enum class FogFold {
    kNone,       // no fog, or GL's fog
    kIntoColour, // colour = lit * f + fog * (1 - f) per vertex: untextured, or
                 // texture times colour with black fog
    kIntoStage,  // texture times white: stage 0 blends texture and fog by alpha = f
  };
  bool FogEnabled(bool pretransformed);
  FogFold ChooseFogFold(bool pretransformed, bool lit, const float lit_color[4],
                        bool one_fog_piece);
  bool OneFogPiece(const void* vertices, std::uint32_t count, std::uint32_t stride,
                   const Matrix& world_view);
  void ApplyState(bool pretransformed, FogFold fold, const Matrix& world_view);
  void BindStage(std::uint32_t stage);

  GlDisplay* display_;
  std::vector<GlVertex> scratch_;
};

class GlDisplay : public DisplayBackend {
 public:
  GlDisplay(int display_index, std::unique_ptr<VideoInit> video)
      : video_(std::move(video)), display_index_(display_index) {}
  ~GlDisplay() override {
    if (!context_) return;
    MakeCurrent();
    for (auto& [serial, t] : textures_) glDeleteTextures(1, &t.id);
    if (white_texture_) glDeleteTextures(1, &white_texture_);
    DeleteRenderTarget();
    SDL_GL_DeleteContext(context_);
  }

  CallSink* sink() override { return nullptr; }

  HRESULT AttachWindow(const scrnsave::SaverWindow* window, bool) override {
    if (!window || !window->sdl) return DDERR_INVALIDPARAMS;
    if (context_) return window == window_ ? S_OK : DDERR_GENERIC;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    context_ = SDL_GL_CreateContext(window->sdl);
    if (!context_) {
      SDL_Log("graphics: no OpenGL context: %s", SDL_GetError());
      return DDERR_GENERIC;
    }
    window_ = window;
    MakeCurrent();
    if (!gl_.Load()) {
      SDL_Log("graphics: OpenGL lacks framebuffer objects");
      return DDERR_GENERIC;
    }
    vsynced_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1 && SwapsWait();
    return S_OK;
  }

  SurfaceDesc DesktopMode() override {
    std::uint32_t w = 0, h = 0;
    if (window_) {
      int dw = 0, dh = 0;
      SDL_GL_GetDrawableSize(window_->sdl, &dw, &dh);
      w = static_cast<std::uint32_t>(dw > 0 ? dw : window_->width);
      h = static_cast<std::uint32_t>(dh > 0 ? dh : window_->height);
    } else {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(display_index_, &mode) == 0) {
        w = static_cast<std::uint32_t>(mode.w);
        h = static_cast<std::uint32_t>(mode.h);
      }
    }
    return MakeDisplayMode(w, h, DesktopBits(display_index_), RefreshRate());
  }

  std::vector<SurfaceDesc> DisplayModes() override {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display_index_, &mode) != 0) return {};
    return StandardDisplayModes(static_cast<std::uint32_t>(mode.w),
                                static_cast<std::uint32_t>(mode.h), 0);
  }

  std::vector<DeviceDesc> Devices() override {
    const std::string renderer = ProbeRenderer();
    DeviceDesc rgb;
    rgb.id = DeviceId::RGB;
    rgb.description = "RGB Emulation";
    rgb.name = "RGB Emulation";
    rgb.render_bit_depths = DDBD_16 | DDBD_32;
    rgb.z_buffer_bit_depths = DDBD_16 | DDBD_24;
    rgb.max_texture_width = rgb.max_texture_height = 4096;
    std::vector<DeviceDesc> devices;
    if (!renderer.empty() && !IsSoftwareRenderer(renderer)) {
      DeviceDesc hal = rgb;
      hal.id = DeviceId::HAL;
      hal.description = "Direct3D HAL (" + renderer + ")";
      hal.name = "Direct3D HAL";
      hal.dev_caps = D3DDEVCAPS_HWRASTERIZATION;
      devices.push_back(hal);
    } else if (window_) {
      // Once a context exists its renderer serves the HAL request too: the
      // saver's fallback chain asks for HAL first on every machine.
      DeviceDesc hal = rgb;
      hal.id = DeviceId::HAL;
      hal.name = "Direct3D HAL";
      hal.description = "Direct3D HAL (software)";
      devices.push_back(hal);
    }
    devices.push_back(rgb);
    return devices;
  }

  std::vector<PixelFormat> ZBufferFormats(DeviceId) override {
    return {FormatZBuffer(16), FormatZBuffer(24), FormatZBuffer(32)};
  }
  std::vector<PixelFormat> TextureFormats(DeviceId) override {
    return {FormatX8R8G8B8(), FormatR5G6B5()};
  }
  DriverCaps Caps() override { return DriverCaps{}; }

  HRESULT CreateRenderTarget(std::uint32_t width, std::uint32_t height,
                             std::uint32_t bit_count) override {
    if (!context_) return DDERR_GENERIC;
    MakeCurrent();
    DeleteRenderTarget();
    target_width_ = width;
    target_height_ = height;
    target_bits_ = bit_count;
    const WindowBuffer window_buffer = QueryWindowBuffer();
    window_depth_bits_ = window_buffer.depth_bits;
    window_buffer_fits_ = bit_count != 16 && window_buffer.rgb888 &&
                          (window_buffer.depth_bits == 24 || window_buffer.depth_bits == 32);
    window_stencil_ = window_buffer.stencil;
    direct_ = false;
    // The framebuffer object costs a colour and a depth buffer of the
    // mode's size; frames drawn straight into the window never use it, so
    // it is made at the first frame that needs it.
    if (!window_buffer_fits_ || !WindowShowsTarget()) {
      if (!MakeRenderTarget()) return DDERR_OUTOFVIDEOMEMORY;
    }
    return S_OK;
  }

  HRESULT Present() override {
    if (!context_ || !target_width_) return DDERR_GENERIC;
    MakeCurrent();
    if (direct_ || !framebuffer_) {
      SDL_GL_SwapWindow(window_->sdl);
      return S_OK;
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_->sdl, &dw, &dh);
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    state_.Viewport(0, 0, dw, dh);
    gl_.BlitFramebuffer(0, 0, static_cast<GLint>(target_width_),
                        static_cast<GLint>(target_height_), 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                        (static_cast<int>(target_width_) == dw && static_cast<int>(target_height_) == dh)
                            ? GL_NEAREST
                            : GL_LINEAR);
    SDL_GL_SwapWindow(window_->sdl);
    state_.ForgetFramebuffer();
    state_.BindFramebuffer(framebuffer_);
    return S_OK;
  }

  bool Vsynced() override { return vsynced_; }
  bool CanDraw() override {
    return window_ && !(SDL_GetWindowFlags(window_->sdl) & SDL_WINDOW_MINIMIZED);
  }

  Ref<Device> CreateDevice(DirectDraw* owner, const DeviceDesc& desc, Surface* target) override {
    if (!context_ || !target_width_) return nullptr;
    return Ref<Device>::Adopt(new GlDevice(owner, desc, target, this));
  }

  void SurfaceDestroyed(Surface* surface) override {
    auto it = textures_.find(surface->serial());
    if (it == textures_.end()) return;
    if (context_) {
      MakeCurrent();
      glDeleteTextures(1, &it->second.id);
      state_.ForgetTexture(it->second.id);
    }
    textures_.erase(it);
  }

  // ---- for the device ----
  void MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_->sdl, context_);
  }
  void BindTarget() {
    MakeCurrent();
    state_.BindFramebuffer(direct_ ? 0 : framebuffer_);
  }
  // At the start of a frame: draw into the window itself when it shows the
  // back buffer unscaled, else into the framebuffer object. Checked every
  // frame, since the window may be resized while the saver runs.
  void ChooseTarget() {
    direct_ = window_buffer_fits_ && WindowShowsTarget();
    // Should the framebuffer object be refused now, the frame goes to the
    // window unscaled rather than nowhere.
    if (!direct_ && !framebuffer_ && !MakeRenderTarget()) direct_ = true;
    BindTarget();
  }
  // Stencil bits packed beside the depth of the target (cleared with the
  // depth, so the clear writes whole words instead of masking them).
  bool TargetHasStencil() const { return direct_ && window_stencil_; }
  const GlFunctions& gl() const { return gl_; }
  GlState& state() { return state_; }
  std::uint32_t target_width() const { return target_width_; }
  std::uint32_t target_height() const { return target_height_; }

  // The GL texture of a surface, uploaded when its pixels changed.
  GLuint TextureFor(Surface* s) {
    if (!s) return WhiteTexture();
    UploadedTexture& t = textures_[s->serial()];
    const std::uint64_t version = s->ChainVersion();
    if (t.id && t.version == version) return t.id;
    // A texture that changes often (the code texture) keeps its storage:
    // same size, format and levels are rewritten in place.
    const auto shape = std::make_tuple(s->width(), s->height(), s->bytes_per_pixel(), LevelCount(s));
    const bool in_place = t.id && t.shape == shape;
    if (!t.id) glGenTextures(1, &t.id);
    state_.BindTexture(t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int level = 0;
    for (Surface* l = s; l; l = l->next_level(), ++level) {
      glPixelStorei(GL_UNPACK_ROW_LENGTH, l->pitch() / static_cast<int>(l->bytes_per_pixel()));
      const bool is16 = l->bytes_per_pixel() == 2;
      const auto w = static_cast<GLsizei>(l->width()), h = static_cast<GLsizei>(l->height());
      const GLenum format = is16 ? GL_RGB : GL_BGRA;
      const GLenum type = is16 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE;
      if (in_place)
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, format, type, l->pixels());
      else
        glTexImage2D(GL_TEXTURE_2D, level, is16 ? GL_RGB : GL_RGB8, w, h, 0, format, type,
                     l->pixels());
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (!in_place) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level - 1);
      t.params.fill(kUnknownParam);
    }
    t.levels = level;
    t.version = version;
    t.shape = shape;
    // GL keeps its own copy: the main-memory one goes until someone needs
    // it. Small textures (digits, glyphs the code texture is painted from)
    // are not worth reading back.
    if (!in_place && static_cast<std::size_t>(s->pitch()) * s->height() >= kDropPixelsFrom)
      s->DropPixels();
    return t.id;
  }
  bool ReadBackPixels(const Surface& s, std::uint8_t* out) override {
    const auto it = textures_.find(s.serial());
    if (!context_ || it == textures_.end() || !it->second.id) return false;
    MakeCurrent();
    state_.BindTexture(it->second.id);
    const bool is16 = s.bytes_per_pixel() == 2;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, is16 ? GL_RGB : GL_BGRA,
                  is16 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE, out);
    // The unused X byte of X8R8G8B8 comes back as GL's opaque alpha; the
    // layer's own writes leave it 0.
    if (!is16)
      for (std::size_t i = 3; i < static_cast<std::size_t>(s.pitch()) * s.height(); i += 4) out[i] = 0;
    return true;
  }
  int LevelsOf(Surface* s) {
    if (!s) return 1;
    auto it = textures_.find(s->serial());
    return it == textures_.end() ? 1 : it->second.levels;
  }
  // Sets the bound texture's filters and wrapping (min, mag, wrap s, wrap
  // t), skipping what that texture object already has.
  void TextureParams(Surface* s, const std::array<GLint, 4>& params) {
    static constexpr GLenum kNames[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER,
                                         GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    std::array<GLint, 4> unknown;
    unknown.fill(kUnknownParam);
    std::array<GLint, 4>& have = s ? textures_[s->serial()].params : unknown;
    for (int i = 0; i < 4; ++i) {
      if (have[i] == params[i]) continue;
      have[i] = params[i];
      glTexParameteri(GL_TEXTURE_2D, kNames[i], params[i]);
    }
  }

 private:
  static constexpr GLint kUnknownParam = -1;
  static constexpr std::size_t kDropPixelsFrom = 32 * 1024;  // bytes
  struct UploadedTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    int levels = 1;
    std::array<GLint, 4> params{kUnknownParam, kUnknownParam, kUnknownParam, kUnknownParam};
    // Width, height, bytes per pixel and levels of the uploaded storage.
    std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, int> shape{};
  };
  static int LevelCount(const Surface* s) {
    int n = 0;
    for (; s; s = s->next_level()) ++n;
    return n;
  }

  GLuint WhiteTexture() {
    if (white_texture_) return white_texture_;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_texture_);
    state_.BindTexture(white_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return white_texture_;
  }

  // What the window's own buffers hold: they can stand in for the
  // framebuffer object without changing a pixel when they have 8 bits per
  // colour channel and the same depth precision.
  struct WindowBuffer {
    bool rgb888 = false;
    GLint depth_bits = 0;
    bool stencil = false;
  };
  WindowBuffer QueryWindowBuffer() {
    state_.BindFramebuffer(0);
    GLint red = 0, green = 0, blue = 0, stencil = 0;
    WindowBuffer b;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_DEPTH_BITS, &b.depth_bits);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    b.rgb888 = red == 8 && green == 8 && blue == 8;
    b.stencil = stencil > 0;
    return b;
  }

  // The framebuffer object on the colour texture with a depth buffer of
  // the given bits; false (and none made) when the driver refuses it.
  bool MakeFramebuffer(GLint depth_bits) {
    gl_.GenRenderbuffers(1, &depth_buffer_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, depth_buffer_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER,
                            depth_bits == 32 ? GL_DEPTH_COMPONENT32 : GL_DEPTH_COMPONENT24,
                            static_cast<GLsizei>(target_width_),
                            static_cast<GLsizei>(target_height_));
    gl_.GenFramebuffers(1, &framebuffer_);
    state_.BindFramebuffer(framebuffer_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_texture_, 0);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                depth_buffer_);
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    state_.BindFramebuffer(0);
    gl_.DeleteFramebuffers(1, &framebuffer_);
    gl_.DeleteRenderbuffers(1, &depth_buffer_);
    framebuffer_ = depth_buffer_ = 0;
    return false;
  }

  void DeleteRenderTarget() {
    if (framebuffer_) {
      state_.BindFramebuffer(0);
      gl_.DeleteFramebuffers(1, &framebuffer_);
    }
    if (depth_buffer_) gl_.DeleteRenderbuffers(1, &depth_buffer_);
    if (color_texture_) {
      glDeleteTextures(1, &color_texture_);
      state_.ForgetTexture(color_texture_);
    }
    framebuffer_ = depth_buffer_ = color_texture_ = 0;
  }

  // The window is visible and its drawable has the target's size.
  bool WindowShowsTarget() {
    if (SDL_GetWindowFlags(window_->sdl) & SDL_WINDOW_HIDDEN) return false;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_->sdl, &dw, &dh);
    return static_cast<std::uint32_t>(dw) == target_width_ &&
           static_cast<std::uint32_t>(dh) == target_height_;
  }

  // The framebuffer object of the target's size: a colour texture and a
  // depth buffer of the window's precision where it can, so that frames
  // drawn here and frames drawn into the window are the same.
  bool MakeRenderTarget() {
    glGenTextures(1, &color_texture_);
    state_.BindTexture(color_texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // No alpha channel, as in X8R8G8B8: destination alpha reads as 1 in
    // blending, and colour writes need not keep a stored alpha intact.
    glTexImage2D(GL_TEXTURE_2D, 0, target_bits_ == 16 ? GL_RGB5 : GL_RGB8,
                 static_cast<GLsizei>(target_width_), static_cast<GLsizei>(target_height_), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint depth_bits = window_depth_bits_ == 32 ? 32 : 24;
    bool made = MakeFramebuffer(depth_bits);
    if (!made && depth_bits == 32) made = MakeFramebuffer(24);
    if (!made) DeleteRenderTarget();
    return made;
  }

  std::uint32_t RefreshRate() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display_index_, &mode) == 0 && mode.refresh_rate > 0)
      return static_cast<std::uint32_t>(mode.refresh_rate);
    return 60;
  }

  // A driver may accept a swap interval and still not wait (Xvfb): four
  // swaps of an empty frame that take under 8 ms prove it.
  bool SwapsWait() {
    const Uint64 start = SDL_GetPerformanceCounter();
    for (int i = 0; i < 4; ++i) {
      glClear(GL_COLOR_BUFFER_BIT);
      SDL_GL_SwapWindow(window_->sdl);
    }
    const double ms = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    return ms >= 8.0;
  }

  // First member, so the video subsystem outlives the context.
  std::unique_ptr<VideoInit> video_;
  int display_index_;
  const scrnsave::SaverWindow* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GlFunctions gl_;
  GlState state_{gl_};
  bool vsynced_ = false;
  bool window_buffer_fits_ = false;  // the window's buffers match the target
  bool window_stencil_ = false;
  bool direct_ = false;  // this frame draws into the window's back buffer
  GLuint framebuffer_ = 0, color_texture_ = 0, depth_buffer_ = 0, white_texture_ = 0;
  std::uint32_t target_width_ = 0, target_height_ = 0, target_bits_ = 32;
  GLint window_depth_bits_ = 0;
  std::map<std::uint64_t, UploadedTexture> textures_;
};

void GlDevice::DoClear(std::uint32_t flags, std::uint32_t color, float z) {
  display_->ChooseTarget();
  GlState& gl = display_->state();
  gl.Viewport(0, 0, static_cast<GLsizei>(display_->target_width()),
              static_cast<GLsizei>(display_->target_height()));
  gl.Enable(GL_SCISSOR_TEST, false);
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    float c[4];
    ColorToFloats(color, c);
    c[3] = 1.0f;
    // The back buffer has no alpha channel: keep its alpha at 1.
    gl.ColorMask(true, true, true, true);
    gl.ClearColor(c);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    gl.DepthMask(true);
    gl.ClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
    if (display_->TargetHasStencil()) {
      // Stencil mask and clear value stay at GL's defaults (all bits, 0).
      mask |= GL_STENCIL_BUFFER_BIT;
    }
  }
  glClear(mask);
}

void GlDevice::BindStage(std::uint32_t stage) {
  GlState& gl = display_->state();
  const int unit = static_cast<int>(stage);
  const std::uint32_t color_op = stage_state(stage, D3DTSS_COLOROP);
  if (color_op == D3DTOP_DISABLE) {
    gl.TextureEnabled(unit, false);
    return;
  }
  gl.TextureEnabled(unit, true);
  Surface* tex = texture(stage);
  gl.ActiveTexture(unit);
  gl.BindTexture(unit, display_->TextureFor(tex));
  const bool mip = display_->LevelsOf(tex) > 1;
  const bool min_linear = stage_state(stage, D3DTSS_MINFILTER) != D3DTFN_POINT;
  const std::uint32_t mip_filter = stage_state(stage, D3DTSS_MIPFILTER);
  GLenum min = min_linear ? GL_LINEAR : GL_NEAREST;
  if (mip && mip_filter == D3DTFP_LINEAR)
    min = min_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  else if (mip && mip_filter == D3DTFP_POINT)
    min = min_linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  // An empty stage samples the one white texel: any filter gives white, and
  // nearest sampling spares the software rasteriser a bilinear fetch per
  // pixel (full-screen fades draw this way).
  const bool filtered = tex != nullptr;
  if (!filtered) min = GL_NEAREST;
  display_->TextureParams(
      tex, {static_cast<GLint>(min),
            filtered && stage_state(stage, D3DTSS_MAGFILTER) != D3DTFG_POINT ? GL_LINEAR : GL_NEAREST,
            static_cast<GLint>(WrapMode(stage_state(stage, D3DTSS_ADDRESSU))),
            static_cast<GLint>(WrapMode(stage_state(stage, D3DTSS_ADDRESSV)))});

  gl.TexEnv(unit, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  float factor[4];
  ColorToFloats(render_state(D3DRENDERSTATE_TEXTUREFACTOR), factor);
  // An empty stage's texel is opaque white: unless the stage also reads the
  // texture factor, the stage's constant carries that white instead, so no
  // texel is fetched at all.
  bool reads_factor = false;
  for (TextureStageState arg : {D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2})
    reads_factor = reads_factor || (stage_state(stage, arg) & 0xF) == D3DTA_TFACTOR;
  const bool white_constant = !filtered && !reads_factor;
  if (white_constant) std::fill(std::begin(factor), std::end(factor), 1.0f);
  gl.TexEnvColour(unit, factor);
  auto set_combine = [&gl, unit, white_constant](GLenum combine, GLenum src0, GLenum src1,
                                                 GLenum scale, std::uint32_t op,
                                                 std::uint32_t arg1, std::uint32_t arg2) {
    GLenum mode = GL_MODULATE;
    auto source = [white_constant](std::uint32_t arg) {
      const GLenum s = CombineSource(arg);
      return white_constant && s == GL_TEXTURE ? GL_CONSTANT : s;
    };
    GLenum a = source(arg1), b = source(arg2);
    float s = 1.0f;
    switch (op) {
      case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
      case D3DTOP_SELECTARG2: mode = GL_REPLACE; a = b; break;
      case D3DTOP_ADD: mode = GL_ADD; break;
      case D3DTOP_MODULATE2X: s = 2.0f; break;
      default: break;
    }
    gl.TexEnv(unit, combine, static_cast<GLint>(mode));
    gl.TexEnv(unit, src0, static_cast<GLint>(a));
    gl.TexEnv(unit, src1, static_cast<GLint>(b));
    gl.TexEnv(unit, scale, s);
  };
  set_combine(GL_COMBINE_RGB, GL_SRC0_RGB, GL_SRC1_RGB, GL_RGB_SCALE, color_op,
              stage_state(stage, D3DTSS_COLORARG1), stage_state(stage, D3DTSS_COLORARG2));
  std::uint32_t alpha_op = stage_state(stage, D3DTSS_ALPHAOP);
  if (alpha_op == D3DTOP_DISABLE) alpha_op = D3DTOP_SELECTARG2;  // pass the current alpha on
  set_combine(GL_COMBINE_ALPHA, GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_ALPHA_SCALE, alpha_op,
              stage_state(stage, D3DTSS_ALPHAARG1),
              alpha_op == D3DTOP_SELECTARG2 && stage_state(stage, D3DTSS_ALPHAOP) == D3DTOP_DISABLE
                  ? D3DTA_CURRENT
                  : stage_state(stage, D3DTSS_ALPHAARG2));
}

bool GlDevice::FogEnabled(bool pretransformed) {
  return !pretransformed && render_state(D3DRENDERSTATE_FOGENABLE) &&
         (render_state(D3DRENDERSTATE_FOGVERTEXMODE) != D3DFOG_NONE ||
          render_state(D3DRENDERSTATE_FOGTABLEMODE) != D3DFOG_NONE);
}

// True when every vertex's depth lies in the same piece of the fog's ramp
// (all before its start, all inside it, or all beyond its end): the fog
// factor is then linear across the draw, and a factor interpolated from the
// vertices equals the one GL computes per pixel.
bool GlDevice::OneFogPiece(const void* vertices, std::uint32_t count, std::uint32_t stride,
                           const Matrix& wv) {
  const float start = std::bit_cast<float>(render_state(D3DRENDERSTATE_FOGSTART));
  const float end = std::bit_cast<float>(render_state(D3DRENDERSTATE_FOGEND));
  const auto* bytes = static_cast<const std::uint8_t*>(vertices);
  int first_piece = -1;
  for (std::uint32_t i = 0; i < count; ++i) {
    float pos[3];
    std::memcpy(pos, bytes + static_cast<std::size_t>(i) * stride, sizeof pos);
    const float depth = pos[0] * wv._13 + pos[1] * wv._23 + pos[2] * wv._33 + wv._43;
    const int piece = depth <= start ? 0 : depth >= end ? 2 : 1;
    if (first_piece < 0) first_piece = piece;
    if (piece != first_piece) return false;
  }
  return true;
}

GlDevice::FogFold GlDevice::ChooseFogFold(bool pretransformed, bool lit, const float lit_color[4],
                                          bool one_fog_piece) {
  if (!FogEnabled(pretransformed) || !lit) return FogFold::kNone;
  // The colour's alpha must go unused: no alpha test, no blend that reads
  // the source alpha (the back buffer's alpha is never written). The
  // factors past INVDESTCOLOR (alpha saturate, the "both" pairs) read it.
  auto reads_source_alpha = [](std::uint32_t f) {
    return f == D3DBLEND_SRCALPHA || f == D3DBLEND_INVSRCALPHA || f > D3DBLEND_INVDESTCOLOR;
  };
  if (render_state(D3DRENDERSTATE_ALPHATESTENABLE) ||
      (render_state(D3DRENDERSTATE_ALPHABLENDENABLE) &&
       (reads_source_alpha(render_state(D3DRENDERSTATE_SRCBLEND)) ||
        reads_source_alpha(render_state(D3DRENDERSTATE_DESTBLEND)))))
    return FogFold::kNone;
  const std::uint32_t op0 = stage_state(0, D3DTSS_COLOROP);
  if (op0 == D3DTOP_DISABLE) return FogFold::kIntoColour;
  // Texture times a white lit colour on stage 0 alone.
  const std::uint32_t a1 = stage_state(0, D3DTSS_COLORARG1) & 0xF;
  const std::uint32_t a2 = stage_state(0, D3DTSS_COLORARG2) & 0xF;
  auto is_colour = [](std::uint32_t a) { return a == D3DTA_DIFFUSE || a == D3DTA_CURRENT; };
  const bool texture_times_colour =
      op0 == D3DTOP_MODULATE &&
      ((a1 == D3DTA_TEXTURE && is_colour(a2)) || (a2 == D3DTA_TEXTURE && is_colour(a1)));
  if (!texture_times_colour || stage_state(1, D3DTSS_COLOROP) != D3DTOP_DISABLE)
    return FogFold::kNone;
  const bool white = lit_color[0] == 1.0f && lit_color[1] == 1.0f && lit_color[2] == 1.0f;
  if (white) return FogFold::kIntoStage;
  // Fog towards black only scales the colour: texture x (colour x f) is the
  // fogged texture x colour, so the vertex colour can carry it, as long as
  // the factor is linear across the draw.
  if ((render_state(D3DRENDERSTATE_FOGCOLOR) & 0xFFFFFFu) == 0 && one_fog_piece)
    return FogFold::kIntoColour;
  return FogFold::kNone;
}

void GlDevice::ApplyState(bool pretransformed, FogFold fold, const Matrix& world_view) {
  GlState& gl = display_->state();
  const Viewport& vp = viewport();
  const auto th = static_cast<GLint>(display_->target_height());
  gl.Viewport(static_cast<GLint>(vp.x), th - static_cast<GLint>(vp.y + vp.height),
              static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
  gl.DepthRange(vp.min_z, vp.max_z);

  // Colour writes keep the back buffer's alpha at 1 (X8R8G8B8 / R5G6B5).
  gl.ColorMask(true, true, true, false);
  const bool has_z = render_target() && render_target()->attached();
  if (has_z && render_state(D3DRENDERSTATE_ZENABLE) != D3DZB_FALSE) {
    gl.Enable(GL_DEPTH_TEST, true);
    gl.DepthFunc(CompareFunc(render_state(D3DRENDERSTATE_ZFUNC)));
    gl.DepthMask(render_state(D3DRENDERSTATE_ZWRITEENABLE) != 0);
  } else {
    gl.Enable(GL_DEPTH_TEST, false);
  }
  if (render_state(D3DRENDERSTATE_ALPHABLENDENABLE)) {
    gl.Enable(GL_BLEND, true);
    gl.BlendFunc(BlendFactor(render_state(D3DRENDERSTATE_SRCBLEND)),
                 BlendFactor(render_state(D3DRENDERSTATE_DESTBLEND)));
  } else {
    gl.Enable(GL_BLEND, false);
  }
  if (render_state(D3DRENDERSTATE_ALPHATESTENABLE)) {
    gl.Enable(GL_ALPHA_TEST, true);
    gl.AlphaFunc(CompareFunc(render_state(D3DRENDERSTATE_ALPHAFUNC)),
                 static_cast<float>(render_state(D3DRENDERSTATE_ALPHAREF) & 0xFF) / 255.0f);
  } else {
    gl.Enable(GL_ALPHA_TEST, false);
  }
  // Direct3D names the winding as the triangle appears on screen; GL's
  // window coordinates show the same picture (the back buffer is flipped
  // only when read back), so "counter-clockwise" means the same in both.
  gl.FrontFace(GL_CCW);
  switch (render_state(D3DRENDERSTATE_CULLMODE)) {
    case D3DCULL_NONE: gl.Enable(GL_CULL_FACE, false); break;
    case D3DCULL_CW: gl.Enable(GL_CULL_FACE, true); gl.CullFace(GL_BACK); break;
    default: gl.Enable(GL_CULL_FACE, true); gl.CullFace(GL_FRONT); break;
  }
  gl.ShadeModel(render_state(D3DRENDERSTATE_SHADEMODE) == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
  gl.Enable(GL_DITHER, render_state(D3DRENDERSTATE_DITHERENABLE) != 0);
  switch (render_state(D3DRENDERSTATE_FILLMODE)) {
    case D3DFILL_POINT: gl.PolygonMode(GL_POINT); break;
    case D3DFILL_WIREFRAME: gl.PolygonMode(GL_LINE); break;
    default: gl.PolygonMode(GL_FILL); break;
  }

  if (FogEnabled(pretransformed) && fold == FogFold::kNone) {
    gl.Enable(GL_FOG, true);
    float c[4];
    ColorToFloats(render_state(D3DRENDERSTATE_FOGCOLOR), c);
    gl.Fog(std::bit_cast<float>(render_state(D3DRENDERSTATE_FOGSTART)),
           std::bit_cast<float>(render_state(D3DRENDERSTATE_FOGEND)), c);
  } else {
    gl.Enable(GL_FOG, false);
  }

  gl.Enable(GL_LIGHTING, false);
  gl.Enable(GL_COLOR_MATERIAL, false);

  for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    if (stage > 0 && stage_state(stage - 1, D3DTSS_COLOROP) == D3DTOP_DISABLE) {
      gl.TextureEnabled(static_cast<int>(stage), false);
      continue;
    }
    BindStage(stage);
  }
  if (fold == FogFold::kIntoStage) {
    float fog_colour[4];
    ColorToFloats(render_state(D3DRENDERSTATE_FOGCOLOR), fog_colour);
    gl.TexEnvColour(0, fog_colour);
    gl.TexEnv(0, GL_COMBINE_RGB, GL_INTERPOLATE);
    gl.TexEnv(0, GL_SRC0_RGB, GL_TEXTURE);
    gl.TexEnv(0, GL_SRC1_RGB, GL_CONSTANT);
    gl.TexEnv(0, GL_SRC2_RGB, GL_PRIMARY_COLOR);
    gl.TexEnv(0, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    gl.TexEnv(0, GL_RGB_SCALE, 1.0f);
  }

  if (pretransformed) {
    // Pixels of the render target, y down, z 0..1 straight to depth: the
    // matrix glOrtho(left, right, bottom, top, 0, -1) makes, in floats.
    const float l = static_cast<float>(vp.x), r = static_cast<float>(vp.x + vp.width);
    const float b = static_cast<float>(vp.y + vp.height), t = static_cast<float>(vp.y);
    const float n = 0.0f, f = -1.0f;
    const float ortho[16] = {2.0f / (r - l), 0, 0, 0,
                             0, 2.0f / (t - b), 0, 0,
                             0, 0, -2.0f / (f - n), 0,
                             -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
    gl.LoadMatrix(GL_PROJECTION, ortho);
    const Matrix identity = IdentityMatrix();
    gl.LoadMatrix(GL_MODELVIEW, &identity._11);
  } else {
    // Direct3D clip z runs 0..w; GL's -w..w: z' = 2z - w.
    Matrix depth_fix = IdentityMatrix();
    depth_fix._33 = 2;
    depth_fix._43 = -1;
    const Matrix p = Multiply(transform(D3DTRANSFORMSTATE_PROJECTION), depth_fix);
    gl.LoadMatrix(GL_PROJECTION, &p._11);
    gl.LoadMatrix(GL_MODELVIEW, &world_view._11);
  }
}

void GlDevice::DoDraw(PrimitiveType type, std::uint32_t fvf, const void* vertices,
                      std::uint32_t vertex_count) {
  display_->BindTarget();
  const bool pretransformed = (fvf & D3DFVF_XYZRHW) != 0;

  const std::uint32_t stride = VertexStride(fvf);
  const bool lit = !pretransformed && render_state(D3DRENDERSTATE_LIGHTING);
  float lit_color[4] = {1, 1, 1, 1};
  if (lit) {
    // No lights: emissive + material ambient * ambient state; alpha from
    // the diffuse material.
    float ambient[4];
    ColorToFloats(render_state(D3DRENDERSTATE_AMBIENT), ambient);
    const Material& m = material();
    lit_color[0] = std::clamp(m.emissive.r + m.ambient.r * ambient[0], 0.0f, 1.0f);
    lit_color[1] = std::clamp(m.emissive.g + m.ambient.g * ambient[1], 0.0f, 1.0f);
    lit_color[2] = std::clamp(m.emissive.b + m.ambient.b * ambient[2], 0.0f, 1.0f);
    lit_color[3] = std::clamp(m.diffuse.a, 0.0f, 1.0f);
  }
  const Matrix wv =
      Multiply(transform(D3DTRANSFORMSTATE_WORLD), transform(D3DTRANSFORMSTATE_VIEW));
  const FogFold fold =
      ChooseFogFold(pretransformed, lit, lit_color,
                    FogEnabled(pretransformed) && OneFogPiece(vertices, vertex_count, stride, wv));
  ApplyState(pretransformed, fold, wv);
  // Linear vertex fog: 1 at FOGSTART and nearer, 0 at FOGEND and beyond.
  const float fog_start = std::bit_cast<float>(render_state(D3DRENDERSTATE_FOGSTART));
  const float fog_end = std::bit_cast<float>(render_state(D3DRENDERSTATE_FOGEND));
  float fog_colour[4];
  ColorToFloats(render_state(D3DRENDERSTATE_FOGCOLOR), fog_colour);
  auto fog_factor = [&](float depth) {
    if (fog_end == fog_start) return depth <= fog_start ? 1.0f : 0.0f;
    return std::clamp((fog_end - depth) / (fog_end - fog_start), 0.0f, 1.0f);
  };

  scratch_.resize(vertex_count);
  const auto* bytes = static_cast<const std::uint8_t*>(vertices);
  for (std::uint32_t i = 0; i < vertex_count; ++i) {
    const std::uint8_t* p = bytes + static_cast<std::size_t>(i) * stride;
    GlVertex& v = scratch_[i];
    std::size_t off = 0;
    std::memcpy(v.pos, p, 12);
    off += pretransformed ? 16 : 12;
    if (fvf & D3DFVF_NORMAL) off += 12;
    std::uint32_t diffuse = 0xFFFFFFFFu;
    if (fvf & D3DFVF_DIFFUSE) {
      std::memcpy(&diffuse, p + off, 4);
      off += 4;
    }
    if (fvf & D3DFVF_SPECULAR) off += 4;
    if (lit) {
      std::memcpy(v.color, lit_color, sizeof lit_color);
    } else {
      ColorToFloats(diffuse, v.color);
    }
    if (fvf & D3DFVF_TEXCOUNT_MASK) {
      std::memcpy(v.tex, p + off, 8);
    } else {
      v.tex[0] = v.tex[1] = 0;
    }
    // Vertex fog runs on the eye-space depth.
    v.fog = pretransformed ? 0.0f
                           : v.pos[0] * wv._13 + v.pos[1] * wv._23 + v.pos[2] * wv._33 + wv._43;
    if (fold == FogFold::kIntoColour) {
      const float f = fog_factor(v.fog);
      for (int c = 0; c < 3; ++c) v.color[c] = v.color[c] * f + fog_colour[c] * (1.0f - f);
    } else if (fold == FogFold::kIntoStage) {
      v.color[3] = fog_factor(v.fog);
    }
  }

  GlState& gl = display_->state();
  constexpr GLsizei kStride = sizeof(GlVertex);
  gl.ClientArray(GL_VERTEX_ARRAY, true);
  gl.VertexPointer(kStride, scratch_[0].pos);
  gl.ClientArray(GL_COLOR_ARRAY, true);
  gl.ColorPointer(kStride, scratch_[0].color);
  // Arrays GL would not read are left off, so it copies less per vertex.
  for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
    const int unit = static_cast<int>(stage);
    const bool used = stage_state(stage, D3DTSS_COLOROP) != D3DTOP_DISABLE &&
                      (stage == 0 || stage_state(stage - 1, D3DTSS_COLOROP) != D3DTOP_DISABLE);
    gl.TexCoordArray(unit, used);
    if (used) gl.TexCoordPointer(unit, kStride, scratch_[0].tex);
  }
  const bool gl_fog = FogEnabled(pretransformed) && fold == FogFold::kNone;
  gl.ClientArray(GL_FOG_COORD_ARRAY, gl_fog);
  if (gl_fog) gl.FogCoordPointer(kStride, &scratch_[0].fog);

  GLenum mode = GL_TRIANGLES;
  switch (type) {
    case D3DPT_POINTLIST: mode = GL_POINTS; break;
    case D3DPT_LINELIST: mode = GL_LINES; break;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP; break;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP; break;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN; break;
    default: break;
  }
  glDrawArrays(mode, 0, static_cast<GLsizei>(vertex_count));
}

HRESULT GlDevice::DoReadBack(std::vector<std::uint8_t>* rgba, std::uint32_t width,
                             std::uint32_t height) {
  display_->BindTarget();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> raw(rgba->size());
  glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
               GL_UNSIGNED_BYTE, raw.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::memcpy(rgba->data() + y * row, raw.data() + (height - 1 - y) * row, row);
    for (std::size_t x = 0; x < width; ++x) (*rgba)[y * row + x * 4 + 3] = 255;
  }
  return glGetError() == GL_NO_ERROR ? D3D_OK : DDERR_GENERIC;
}

class GlBackend : public Backend {
 public:
  HRESULT EnumerateDrivers(std::vector<DriverInfo>* out) override {
    VideoInit video;
    out->clear();
    if (!video.ok()) return DDERR_GENERIC;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
      DriverInfo info;
      if (i > 0) info.guid = static_cast<std::uint32_t>(i);
      const char* name = SDL_GetDisplayName(i);
      info.name = name ? name : "display";
      info.description = i == 0 ? "Primary Display Driver" : "Display " + std::to_string(i + 1);
      out->push_back(info);
    }
    return out->empty() ? DDERR_GENERIC : S_OK;
  }

  HRESULT CreateDirectDraw(const DriverGuid& driver, DirectDraw** out) override {
    auto video = std::make_unique<VideoInit>();
    if (!video->ok()) return DDERR_GENERIC;
    const int index = driver ? static_cast<int>(*driver) : 0;
    if (index < 0 || index >= SDL_GetNumVideoDisplays()) return DDERR_INVALIDPARAMS;
    *out = new DirectDraw(std::make_unique<GlDisplay>(index, std::move(video)));
    return S_OK;
  }
};

}  // namespace

std::shared_ptr<Backend> MakeGlBackend() { return std::make_shared<GlBackend>(); }

}  // namespace platform::gfx
