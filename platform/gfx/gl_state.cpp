/*
 * Keeps a shadow copy of the fixed-function OpenGL state and sends a GL call only when a setter's
 * value differs from the one last stored; Load fetches the entry points past 1.1 through SDL. Most
 * setters go through Update, which compares, stores and reports a change. Keyed state
 * (capabilities, client arrays, texture environment) lives in small lists reached through Entry.
 * Per-unit setters select the unit first, so active_unit_ and client_unit_ follow GL's selectors.
 * Load must succeed before any setter that calls through gl_.
 */
#include "platform/gfx/gl_state.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

bool GlFunctions::Load() {
  // SDL_GL_GetProcAddress can return null for a name the driver lacks; the final check turns that
  // into false.
  auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
// decltype casts each address to the exact pointer type of its field.
#define LOAD(field, name) field = reinterpret_cast<decltype(field)>(get(name))
  LOAD(GenFramebuffers, "glGenFramebuffers");
  LOAD(DeleteFramebuffers, "glDeleteFramebuffers");
  LOAD(BindFramebuffer, "glBindFramebuffer");
  LOAD(FramebufferTexture2D, "glFramebufferTexture2D");
  LOAD(GenRenderbuffers, "glGenRenderbuffers");
  LOAD(DeleteRenderbuffers, "glDeleteRenderbuffers");
  LOAD(BindRenderbuffer, "glBindRenderbuffer");
  LOAD(RenderbufferStorage, "glRenderbufferStorage");
  LOAD(FramebufferRenderbuffer, "glFramebufferRenderbuffer");
  LOAD(CheckFramebufferStatus, "glCheckFramebufferStatus");
  LOAD(BlitFramebuffer, "glBlitFramebuffer");
  LOAD(ActiveTexture, "glActiveTexture");
  LOAD(ClientActiveTexture, "glClientActiveTexture");
  LOAD(FogCoordPointer, "glFogCoordPointer");
#undef LOAD
  // Every name is looked up even after an earlier one failed; the result is false if any pointer
  // is null.
  return GenFramebuffers && DeleteFramebuffers && BindFramebuffer && FramebufferTexture2D &&
         GenRenderbuffers && DeleteRenderbuffers && BindRenderbuffer && RenderbufferStorage &&
         FramebufferRenderbuffer && CheckFramebufferStatus && BlitFramebuffer && ActiveTexture &&
         ClientActiveTexture && FogCoordPointer;
}

namespace {

// The entry for key in a small list of (key, value), added as unknown.
template <class V>
V& Entry(std::vector<std::pair<GLenum, V>>& list, GLenum key, V unknown) {
  // Linear search; a list only grows by one entry per distinct key ever set.
  for (auto& [k, v] : list)
    if (k == key) return v;
  // A new key starts as unknown, so the caller's Update sees a change. For example, a first
  // Enable(GL_BLEND, false) stores -1, then Update to 0 returns true and glDisable runs.
  return list.emplace_back(key, unknown).second;
}

}  // namespace

void GlState::Forget() {
  caps_.clear();
  // These are sentinels: a setter skips GL only when its argument equals the stored value, so the
  // next call goes through unless it passes these exact values.
  viewport_ = {-1, -1, -1, -1};
  depth_range_ = {-1, -1};
  color_mask_ = {-1, -1, -1, -1};
  depth_func_ = kUnknown;
  depth_mask_ = -1;
  blend_ = {kUnknown, kUnknown};
  alpha_func_ = {kUnknown, -1.0f};
  front_face_ = cull_face_ = shade_model_ = polygon_mode_ = kUnknown;
  // Clearing fog_known_ also makes the next Fog resend GL_FOG_MODE and GL_FOG_COORD_SRC.
  fog_known_ = clear_colour_known_ = false;
  clear_depth_ = -1;
  active_unit_ = client_unit_ = -1;
  texture_enabled_.fill(-1);
  bound_.fill(kUnknown);
  for (auto& e : env_) e.clear();
  env_colour_known_.fill(false);
  matrix_known_.fill(false);
  matrix_mode_ = kUnknown;
  client_arrays_.clear();
  tex_coord_array_.fill(-1);
  pointers_.fill({-1, nullptr});
  tex_pointers_.fill({-1, nullptr});
  framebuffer_ = kUnknown;
}

void GlState::ForgetTexture(GLuint id) {
  // Every unit bound to id becomes unknown, so a later BindTexture reusing that name reaches GL.
  for (GLuint& b : bound_)
    if (b == id) b = kUnknown;
}

void GlState::Enable(GLenum cap, bool on) {
  if (!Update(Entry(caps_, cap, -1), on ? 1 : 0)) return;
  if (on) glEnable(cap); else glDisable(cap);
}

void GlState::Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  if (Update(viewport_, {x, y, w, h})) glViewport(x, y, w, h);
}

void GlState::DepthRange(float near_z, float far_z) {
  if (Update(depth_range_, {near_z, far_z})) glDepthRange(near_z, far_z);
}

void GlState::ColorMask(bool r, bool g, bool b, bool a) {
  if (Update(color_mask_, {int(r), int(g), int(b), int(a)}))
    glColorMask(r ? GL_TRUE : GL_FALSE, g ? GL_TRUE : GL_FALSE, b ? GL_TRUE : GL_FALSE,
                a ? GL_TRUE : GL_FALSE);
}

void GlState::DepthFunc(GLenum f) {
  if (Update(depth_func_, f)) glDepthFunc(f);
}

void GlState::DepthMask(bool on) {
  if (Update(depth_mask_, int(on))) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlState::BlendFunc(GLenum src, GLenum dst) {
  if (Update(blend_, {src, dst})) glBlendFunc(src, dst);
}

void GlState::AlphaFunc(GLenum f, float ref) {
  if (Update(alpha_func_, {f, ref})) glAlphaFunc(f, ref);
}

void GlState::FrontFace(GLenum f) {
  if (Update(front_face_, f)) glFrontFace(f);
}

void GlState::CullFace(GLenum f) {
  if (Update(cull_face_, f)) glCullFace(f);
}

void GlState::ShadeModel(GLenum m) {
  if (Update(shade_model_, m)) glShadeModel(m);
}

void GlState::PolygonMode(GLenum m) {
  if (Update(polygon_mode_, m)) glPolygonMode(GL_FRONT_AND_BACK, m);
}

void GlState::Fog(float start, float end, const float colour[4]) {
  const std::array<float, 6> v = {start, end, colour[0], colour[1], colour[2], colour[3]};
  // The six floats are compared together; a change to the colour alone still resends start, end
  // and colour.
  if (fog_known_ && v == fog_) return;
  // Mode and coordinate source are sent once after each Forget, before the first start and end.
  if (!fog_known_) {
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
  }
  fog_known_ = true;
  fog_ = v;
  glFogf(GL_FOG_START, start);
  glFogf(GL_FOG_END, end);
  glFogfv(GL_FOG_COLOR, colour);
}

void GlState::ClearColor(const float c[4]) {
  const std::array<float, 4> v = {c[0], c[1], c[2], c[3]};
  if (clear_colour_known_ && v == clear_colour_) return;
  clear_colour_known_ = true;
  clear_colour_ = v;
  glClearColor(c[0], c[1], c[2], c[3]);
}

void GlState::ClearDepth(double z) {
  if (Update(clear_depth_, z)) glClearDepth(z);
}

void GlState::ActiveTexture(int unit) {
  // unit is an offset from GL_TEXTURE0; unit 1 sends GL_TEXTURE1.
  if (Update(active_unit_, unit)) gl_.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

void GlState::TextureEnabled(int unit, bool on) {
  // unit must lie in [0, kGlTextureUnits); it indexes the array unchecked. glEnable(GL_TEXTURE_2D)
  // acts on the active unit, so that unit is selected first.
  if (texture_enabled_[unit] == int(on)) return;
  texture_enabled_[unit] = int(on);
  ActiveTexture(unit);
  if (on) glEnable(GL_TEXTURE_2D); else glDisable(GL_TEXTURE_2D);
}

void GlState::BindTexture(int unit, GLuint id) {
  // A negative unit skips the comparison and binds on unit 0. After Forget, BindTexture(5) passes
  // -1, ActiveTexture(0) sends GL_TEXTURE0, and bound_[0] becomes 5.
  if (unit >= 0 && bound_[unit] == id) return;
  ActiveTexture(unit < 0 ? 0 : unit);
  // active_unit_ was just set by ActiveTexture, so it is a valid index.
  bound_[active_unit_] = id;
  glBindTexture(GL_TEXTURE_2D, id);
}

void GlState::TexEnv(int unit, GLenum name, GLint value) {
  // Integer and float values share one float list. TexEnv(0, n, GLint 2) followed by the float
  // 2.0f compare equal, so the second call is skipped.
  if (!Update(Entry(env_[unit], name, -1.0f), static_cast<float>(value))) return;
  ActiveTexture(unit);
  glTexEnvi(GL_TEXTURE_ENV, name, value);
}

void GlState::TexEnv(int unit, GLenum name, float value) {
  if (!Update(Entry(env_[unit], name, -1.0f), value)) return;
  ActiveTexture(unit);
  glTexEnvf(GL_TEXTURE_ENV, name, value);
}

void GlState::TexEnvColour(int unit, const float c[4]) {
  const std::array<float, 4> v = {c[0], c[1], c[2], c[3]};
  if (env_colour_known_[unit] && env_colour_[unit] == v) return;
  env_colour_known_[unit] = true;
  env_colour_[unit] = v;
  ActiveTexture(unit);
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
}

void GlState::LoadMatrix(GLenum mode, const float m[16]) {
  // Any mode other than GL_PROJECTION uses the modelview slot.
  const int i = mode == GL_PROJECTION ? 0 : 1;
  // The comparison is bytewise, so 0.0f and -0.0f count as different.
  if (matrix_known_[i] && std::memcmp(matrices_[i].data(), m, sizeof(float) * 16) == 0) return;
  matrix_known_[i] = true;
  std::memcpy(matrices_[i].data(), m, sizeof(float) * 16);
  // glLoadMatrixf loads the current matrix mode, so the mode is switched first, and only when it
  // differs.
  if (Update(matrix_mode_, mode)) glMatrixMode(mode);
  glLoadMatrixf(m);
}

void GlState::ClientArray(GLenum array, bool on) {
  if (!Update(Entry(client_arrays_, array, -1), on ? 1 : 0)) return;
  if (on) glEnableClientState(array); else glDisableClientState(array);
}

void GlState::SelectClientUnit(int unit) {
  if (Update(client_unit_, unit))
    gl_.ClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

void GlState::TexCoordArray(int unit, bool on) {
  // The texture-coordinate client state belongs to the client active unit, hence SelectClientUnit.
  if (!Update(tex_coord_array_[unit], on ? 1 : 0)) return;
  SelectClientUnit(unit);
  if (on) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  else glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void GlState::VertexPointer(GLsizei stride, const void* p) {
  // Only stride and address are compared; component count and type are fixed per pointer.
  if (Update(pointers_[0], {stride, p})) glVertexPointer(3, GL_FLOAT, stride, p);
}

void GlState::ColorPointer(GLsizei stride, const void* p) {
  if (Update(pointers_[1], {stride, p})) glColorPointer(4, GL_FLOAT, stride, p);
}

void GlState::FogCoordPointer(GLsizei stride, const void* p) {
  if (Update(pointers_[2], {stride, p})) gl_.FogCoordPointer(GL_FLOAT, stride, p);
}

void GlState::TexCoordPointer(int unit, GLsizei stride, const void* p) {
  if (!Update(tex_pointers_[unit], {stride, p})) return;
  SelectClientUnit(unit);
  glTexCoordPointer(2, GL_FLOAT, stride, p);
}

void GlState::BindFramebuffer(GLuint id) {
  // After ForgetFramebuffer sets this slot to kUnknown, the next bind always reaches GL.
  if (Update(framebuffer_, id)) gl_.BindFramebuffer(GL_FRAMEBUFFER, id);
}

}  // namespace platform::gfx
