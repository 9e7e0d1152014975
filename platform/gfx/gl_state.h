#pragma once
// A shadow of the OpenGL state the GL backend sets: every setter compares
// with the value it last sent and calls GL only when it differs. The
// backend turns the whole Direct3D state into GL state at each draw; with
// the shadow that costs comparisons, and GL (whose software renderer
// re-validates its pipeline after every state call) sees only what changed
// since the last draw. Everything GL state the backend touches goes
// through here, or the shadow is told to forget it (Forget*).

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::gfx {

// GL entry points past OpenGL 1.1, looked up once the context exists.
struct GlFunctions {
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
  PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
  PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTexture = nullptr;
  PFNGLFOGCOORDPOINTERPROC FogCoordPointer = nullptr;

  // False when any of them is missing.
  bool Load();
};

inline constexpr int kGlTextureUnits = 2;

class GlState {
 public:
  explicit GlState(const GlFunctions& gl) : gl_(gl) { Forget(); }

  // Forgets every value: the next setter of each kind always calls GL.
  void Forget();
  // GL dropped a deleted texture's bindings.
  void ForgetTexture(GLuint id);

  // Capabilities glEnable/glDisable switch (not GL_TEXTURE_2D: see below).
  void Enable(GLenum cap, bool on);
  void Viewport(GLint x, GLint y, GLsizei w, GLsizei h);
  void DepthRange(float near_z, float far_z);
  void ColorMask(bool r, bool g, bool b, bool a);
  void DepthFunc(GLenum f);
  void DepthMask(bool on);
  void BlendFunc(GLenum src, GLenum dst);
  void AlphaFunc(GLenum f, float ref);
  void FrontFace(GLenum f);
  void CullFace(GLenum f);
  void ShadeModel(GLenum m);
  void PolygonMode(GLenum m);
  void Fog(float start, float end, const float colour[4]);
  void ClearColor(const float c[4]);
  void ClearDepth(double z);

  // Texture units: the active one, whether 2D texturing is on, the bound
  // texture, and the texture environment (glTexEnv on GL_TEXTURE_ENV).
  void ActiveTexture(int unit);
  void TextureEnabled(int unit, bool on);
  void BindTexture(int unit, GLuint id);
  // Binds on the active unit (uploads, render targets).
  void BindTexture(GLuint id) { BindTexture(active_unit_, id); }
  void TexEnv(int unit, GLenum name, GLint value);
  void TexEnv(int unit, GLenum name, float value);
  void TexEnvColour(int unit, const float c[4]);

  // The matrix of GL_PROJECTION or GL_MODELVIEW (16 floats, column-major
  // as GL reads them).
  void LoadMatrix(GLenum mode, const float m[16]);

  // Client arrays and their pointers.
  void ClientArray(GLenum array, bool on);
  void TexCoordArray(int unit, bool on);
  void VertexPointer(GLsizei stride, const void* p);
  void ColorPointer(GLsizei stride, const void* p);
  void TexCoordPointer(int unit, GLsizei stride, const void* p);
  void FogCoordPointer(GLsizei stride, const void* p);

  void BindFramebuffer(GLuint id);
  // Present binds the read and draw framebuffers apart.
  void ForgetFramebuffer() { framebuffer_ = kUnknown; }

 private:
  static constexpr GLuint kUnknown = 0xFFFFFFFFu;
  template <class T>
  static bool Update(T& slot, const T& value) {
    if (slot == value) return false;
    slot = value;
    return true;
  }
  void SelectClientUnit(int unit);

  const GlFunctions& gl_;
  std::vector<std::pair<GLenum, int>> caps_;  // 0 off, 1 on, -1 unknown
  std::array<GLint, 4> viewport_{};
  std::array<float, 2> depth_range_{};
  std::array<int, 4> color_mask_{};
  GLenum depth_func_ = kUnknown;
  int depth_mask_ = -1;
  std::array<GLenum, 2> blend_{};
  std::pair<GLenum, float> alpha_func_{};
  GLenum front_face_ = kUnknown, cull_face_ = kUnknown, shade_model_ = kUnknown;
  GLenum polygon_mode_ = kUnknown;
  std::array<float, 6> fog_{};  // start, end, colour
  bool fog_known_ = false;
  std::array<float, 4> clear_colour_{};
  bool clear_colour_known_ = false;
  double clear_depth_ = -1;

  int active_unit_ = -1;
  int client_unit_ = -1;
  std::array<int, kGlTextureUnits> texture_enabled_{};
  std::array<GLuint, kGlTextureUnits> bound_{};
  // Per unit: (name, value) of each environment value sent.
  std::array<std::vector<std::pair<GLenum, float>>, kGlTextureUnits> env_;
  std::array<std::array<float, 4>, kGlTextureUnits> env_colour_{};
  std::array<bool, kGlTextureUnits> env_colour_known_{};

  std::array<std::array<float, 16>, 2> matrices_{};  // projection, modelview
  std::array<bool, 2> matrix_known_{};
  GLenum matrix_mode_ = kUnknown;

  std::vector<std::pair<GLenum, int>> client_arrays_;
  std::array<int, kGlTextureUnits> tex_coord_array_{};
  std::array<std::pair<GLsizei, const void*>, 3> pointers_{};  // vertex, colour, fog
  std::array<std::pair<GLsizei, const void*>, kGlTextureUnits> tex_pointers_{};
  GLuint framebuffer_ = kUnknown;
};

}  // namespace platform::gfx
