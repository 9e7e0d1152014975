#pragma once
// Types and constants of the graphics layer. The layer offers the DirectDraw 7
// and Direct3D 7 operations the saver uses, with their conventions: row-vector
// matrices (v' = v * M), a left-handed view, depth 0..1 after projection, and
// pre-transformed vertices in pixels with y growing downwards. The GL backend
// converts to OpenGL's conventions once, inside; callers never see GL.
//
// Numeric values of states and flags follow the classic Direct3D 7 ones so
// that logs read familiarly; nothing depends on them except the result codes
// that callers compare against (kept exactly).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <optional>
#include <string>

namespace platform::gfx {

using HRESULT = std::int32_t;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT D3D_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
inline constexpr HRESULT DDERR_GENERIC = E_FAIL;
inline constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
inline constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1u);
inline constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
inline constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x887601E6u);
inline constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
inline constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT D3DERR_SCENE_IN_SCENE = static_cast<HRESULT>(0x88760B13u);
inline constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = static_cast<HRESULT>(0x88760B14u);

// ---- identifiers ---------------------------------------------------------

// A display driver's identifier; the primary display has none.
using DriverGuid = std::optional<std::uint32_t>;

// The Direct3D device kinds.
enum class DeviceId : std::uint32_t {
  None = 0,
  HAL = 1,     // hardware rasterisation
  TnLHAL = 2,  // hardware transform and lighting
  RGB = 3,     // software rasteriser (Mesa llvmpipe under GL)
};

// ---- cooperative levels, surfaces, blits ---------------------------------

inline constexpr std::uint32_t DDSCL_FULLSCREEN = 0x1;
inline constexpr std::uint32_t DDSCL_ALLOWREBOOT = 0x2;
inline constexpr std::uint32_t DDSCL_NORMAL = 0x8;
inline constexpr std::uint32_t DDSCL_EXCLUSIVE = 0x10;
inline constexpr std::uint32_t DDSCL_FPUSETUP = 0x200;

inline constexpr std::uint32_t DDSD_CAPS = 0x1;
inline constexpr std::uint32_t DDSD_HEIGHT = 0x2;
inline constexpr std::uint32_t DDSD_WIDTH = 0x4;
inline constexpr std::uint32_t DDSD_PITCH = 0x8;
inline constexpr std::uint32_t DDSD_BACKBUFFERCOUNT = 0x20;
inline constexpr std::uint32_t DDSD_PIXELFORMAT = 0x1000;
inline constexpr std::uint32_t DDSD_MIPMAPCOUNT = 0x20000;
inline constexpr std::uint32_t DDSD_REFRESHRATE = 0x40000;
inline constexpr std::uint32_t DDSD_TEXTURESTAGE = 0x100000;

inline constexpr std::uint32_t DDSCAPS_BACKBUFFER = 0x4;
inline constexpr std::uint32_t DDSCAPS_COMPLEX = 0x8;
inline constexpr std::uint32_t DDSCAPS_FLIP = 0x10;
inline constexpr std::uint32_t DDSCAPS_FRONTBUFFER = 0x20;
inline constexpr std::uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr std::uint32_t DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr std::uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
inline constexpr std::uint32_t DDSCAPS_TEXTURE = 0x1000;
inline constexpr std::uint32_t DDSCAPS_3DDEVICE = 0x2000;
inline constexpr std::uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;
inline constexpr std::uint32_t DDSCAPS_ZBUFFER = 0x20000;
inline constexpr std::uint32_t DDSCAPS_MIPMAP = 0x400000;
inline constexpr std::uint32_t DDSCAPS2_TEXTUREMANAGE = 0x10;

inline constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1;
inline constexpr std::uint32_t DDPF_FOURCC = 0x4;
inline constexpr std::uint32_t DDPF_PALETTEINDEXED8 = 0x20;
inline constexpr std::uint32_t DDPF_RGB = 0x40;
inline constexpr std::uint32_t DDPF_ZBUFFER = 0x400;
inline constexpr std::uint32_t DDPF_LUMINANCE = 0x20000;
inline constexpr std::uint32_t DDPF_BUMPDUDV = 0x80000;

inline constexpr std::uint32_t DDBLT_COLORFILL = 0x400;
inline constexpr std::uint32_t DDBLT_KEYSRC = 0x8000;
inline constexpr std::uint32_t DDBLT_WAIT = 0x1000000;
inline constexpr std::uint32_t DDFLIP_WAIT = 0x1;
inline constexpr std::uint32_t DDLOCK_WAIT = 0x1;
inline constexpr std::uint32_t DDCKEY_SRCBLT = 0x8;

// Render bit depths a device can draw into.
inline constexpr std::uint32_t DDBD_8 = 0x800;
inline constexpr std::uint32_t DDBD_16 = 0x400;
inline constexpr std::uint32_t DDBD_24 = 0x200;
inline constexpr std::uint32_t DDBD_32 = 0x100;

// Device capability bits used by the saver.
inline constexpr std::uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
inline constexpr std::uint32_t D3DDEVCAPS_HWRASTERIZATION = 0x80000;
inline constexpr std::uint32_t D3DPRASTERCAPS_ZBUFFERLESSHSR = 0x8000;
inline constexpr std::uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
inline constexpr std::uint32_t D3DPTEXTURECAPS_SQUAREONLY = 0x20;

inline constexpr std::uint32_t D3DCLEAR_TARGET = 0x1;
inline constexpr std::uint32_t D3DCLEAR_ZBUFFER = 0x2;

// ---- render and texture stage states -------------------------------------

enum RenderState : std::uint32_t {
  D3DRENDERSTATE_ZENABLE = 7,
  D3DRENDERSTATE_FILLMODE = 8,
  D3DRENDERSTATE_SHADEMODE = 9,
  D3DRENDERSTATE_ZWRITEENABLE = 14,
  D3DRENDERSTATE_ALPHATESTENABLE = 15,
  D3DRENDERSTATE_SRCBLEND = 19,
  D3DRENDERSTATE_DESTBLEND = 20,
  D3DRENDERSTATE_CULLMODE = 22,
  D3DRENDERSTATE_ZFUNC = 23,
  D3DRENDERSTATE_ALPHAREF = 24,
  D3DRENDERSTATE_ALPHAFUNC = 25,
  D3DRENDERSTATE_DITHERENABLE = 26,
  D3DRENDERSTATE_ALPHABLENDENABLE = 27,
  D3DRENDERSTATE_FOGENABLE = 28,
  D3DRENDERSTATE_SPECULARENABLE = 29,
  D3DRENDERSTATE_FOGCOLOR = 34,
  D3DRENDERSTATE_FOGTABLEMODE = 35,
  D3DRENDERSTATE_FOGSTART = 36,
  D3DRENDERSTATE_FOGEND = 37,
  D3DRENDERSTATE_FOGDENSITY = 38,
  D3DRENDERSTATE_COLORKEYENABLE = 41,
  D3DRENDERSTATE_RANGEFOGENABLE = 48,
  D3DRENDERSTATE_TEXTUREFACTOR = 60,
  D3DRENDERSTATE_LIGHTING = 137,
  D3DRENDERSTATE_AMBIENT = 139,
  D3DRENDERSTATE_FOGVERTEXMODE = 140,
  D3DRENDERSTATE_COLORVERTEX = 141,
  D3DRENDERSTATE_NORMALIZENORMALS = 143,
  kRenderStateCount = 256,
};

enum TextureStageState : std::uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_TEXCOORDINDEX = 11,
  D3DTSS_ADDRESS = 12,
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
  kTextureStageStateCount = 32,
};
inline constexpr std::uint32_t kMaxTextureStages = 2;

inline constexpr std::uint32_t D3DTOP_DISABLE = 1;
inline constexpr std::uint32_t D3DTOP_SELECTARG1 = 2;
inline constexpr std::uint32_t D3DTOP_SELECTARG2 = 3;
inline constexpr std::uint32_t D3DTOP_MODULATE = 4;
inline constexpr std::uint32_t D3DTOP_MODULATE2X = 5;
inline constexpr std::uint32_t D3DTOP_ADD = 7;

inline constexpr std::uint32_t D3DTA_DIFFUSE = 0;
inline constexpr std::uint32_t D3DTA_CURRENT = 1;
inline constexpr std::uint32_t D3DTA_TEXTURE = 2;
inline constexpr std::uint32_t D3DTA_TFACTOR = 3;

inline constexpr std::uint32_t D3DTADDRESS_WRAP = 1;
inline constexpr std::uint32_t D3DTADDRESS_MIRROR = 2;
inline constexpr std::uint32_t D3DTADDRESS_CLAMP = 3;

inline constexpr std::uint32_t D3DTFG_POINT = 1;
inline constexpr std::uint32_t D3DTFG_LINEAR = 2;
inline constexpr std::uint32_t D3DTFN_POINT = 1;
inline constexpr std::uint32_t D3DTFN_LINEAR = 2;
inline constexpr std::uint32_t D3DTFP_NONE = 1;
inline constexpr std::uint32_t D3DTFP_POINT = 2;
inline constexpr std::uint32_t D3DTFP_LINEAR = 3;

inline constexpr std::uint32_t D3DBLEND_ZERO = 1;
inline constexpr std::uint32_t D3DBLEND_ONE = 2;
inline constexpr std::uint32_t D3DBLEND_SRCCOLOR = 3;
inline constexpr std::uint32_t D3DBLEND_INVSRCCOLOR = 4;
inline constexpr std::uint32_t D3DBLEND_SRCALPHA = 5;
inline constexpr std::uint32_t D3DBLEND_INVSRCALPHA = 6;
inline constexpr std::uint32_t D3DBLEND_DESTALPHA = 7;
inline constexpr std::uint32_t D3DBLEND_INVDESTALPHA = 8;
inline constexpr std::uint32_t D3DBLEND_DESTCOLOR = 9;
inline constexpr std::uint32_t D3DBLEND_INVDESTCOLOR = 10;

inline constexpr std::uint32_t D3DZB_FALSE = 0;
inline constexpr std::uint32_t D3DZB_TRUE = 1;
inline constexpr std::uint32_t D3DSHADE_FLAT = 1;
inline constexpr std::uint32_t D3DSHADE_GOURAUD = 2;
inline constexpr std::uint32_t D3DFILL_POINT = 1;
inline constexpr std::uint32_t D3DFILL_WIREFRAME = 2;
inline constexpr std::uint32_t D3DFILL_SOLID = 3;
inline constexpr std::uint32_t D3DFOG_NONE = 0;
inline constexpr std::uint32_t D3DFOG_EXP = 1;
inline constexpr std::uint32_t D3DFOG_EXP2 = 2;
inline constexpr std::uint32_t D3DFOG_LINEAR = 3;
inline constexpr std::uint32_t D3DCULL_NONE = 1;
inline constexpr std::uint32_t D3DCULL_CW = 2;
inline constexpr std::uint32_t D3DCULL_CCW = 3;
inline constexpr std::uint32_t D3DCMP_NEVER = 1;
inline constexpr std::uint32_t D3DCMP_LESS = 2;
inline constexpr std::uint32_t D3DCMP_EQUAL = 3;
inline constexpr std::uint32_t D3DCMP_LESSEQUAL = 4;
inline constexpr std::uint32_t D3DCMP_GREATER = 5;
inline constexpr std::uint32_t D3DCMP_NOTEQUAL = 6;
inline constexpr std::uint32_t D3DCMP_GREATEREQUAL = 7;
inline constexpr std::uint32_t D3DCMP_ALWAYS = 8;

enum TransformType : std::uint32_t {
  D3DTRANSFORMSTATE_WORLD = 1,
  D3DTRANSFORMSTATE_VIEW = 2,
  D3DTRANSFORMSTATE_PROJECTION = 3,
};

enum PrimitiveType : std::uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

// Flexible vertex format bits. A vertex holds, in this order: position
// (XYZ, or XYZRHW pre-transformed), normal, diffuse colour, specular colour,
// texture coordinate pairs.
inline constexpr std::uint32_t D3DFVF_XYZ = 0x002;
inline constexpr std::uint32_t D3DFVF_XYZRHW = 0x004;
inline constexpr std::uint32_t D3DFVF_NORMAL = 0x010;
inline constexpr std::uint32_t D3DFVF_DIFFUSE = 0x040;
inline constexpr std::uint32_t D3DFVF_SPECULAR = 0x080;
inline constexpr std::uint32_t D3DFVF_TEX1 = 0x100;
inline constexpr std::uint32_t D3DFVF_TEXCOUNT_MASK = 0xF00;
inline constexpr std::uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;

// The three vertex formats the saver draws.
// Lit by Direct3D: position, normal, one texture pair (models, templates).
struct Vertex {
  float x, y, z;
  float nx, ny, nz;
  float tu, tv;
};
inline constexpr std::uint32_t D3DFVF_VERTEX = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Pre-transformed: x, y in pixels of the render target (y down), z 0..1,
// rhw, colours 0xAARRGGBB.
struct TLVertex {
  float x, y, z, rhw;
  std::uint32_t color;
  std::uint32_t specular;
  float tu, tv;
};
inline constexpr std::uint32_t D3DFVF_TLVERTEX =
    D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Untransformed with colours (no normal).
struct LVertex {
  float x, y, z;
  std::uint32_t color;
  std::uint32_t specular;
  float tu, tv;
};
inline constexpr std::uint32_t D3DFVF_LVERTEX =
    D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// Size in bytes of one vertex of the given format; 0 for a format without
// a position.
std::uint32_t VertexStride(std::uint32_t fvf);

// ---- matrices, colours, records ------------------------------------------

// 4 x 4 matrix in Direct3D's row-vector convention: a point is a row vector
// and transforms as v' = v * M, so the translation sits in _41, _42, _43.
struct Matrix {
  float _11 = 0, _12 = 0, _13 = 0, _14 = 0;
  float _21 = 0, _22 = 0, _23 = 0, _24 = 0;
  float _31 = 0, _32 = 0, _33 = 0, _34 = 0;
  float _41 = 0, _42 = 0, _43 = 0, _44 = 0;

  // Element (row, column), both 0..3. Inline, one float moved: matrix
  // products run on them per draw.
  float Get(int row, int column) const {
    float v;
    std::memcpy(&v, reinterpret_cast<const char*>(this) + Offset(row, column), sizeof v);
    return v;
  }
  void Set(int row, int column, float value) {
    std::memcpy(reinterpret_cast<char*>(this) + Offset(row, column), &value, sizeof value);
  }
  bool operator==(const Matrix&) const = default;

 private:
  static std::size_t Offset(int row, int column) {
    return static_cast<std::size_t>(row * 4 + column) * sizeof(float);
  }
};
static_assert(sizeof(Matrix) == 16 * sizeof(float) && std::is_standard_layout_v<Matrix>);

struct ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const ColorValue&) const = default;
};

struct Material {
  ColorValue diffuse, ambient, specular, emissive;
  float power = 0;
  bool operator==(const Material&) const = default;
};

struct Viewport {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
  float min_z = 0, max_z = 1;
  bool operator==(const Viewport&) const = default;
};

struct Rect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
};

struct PixelFormat {
  std::uint32_t flags = 0;  // DDPF_*
  std::uint32_t fourcc = 0;
  std::uint32_t bit_count = 0;  // RGB bits, or z-buffer bits
  std::uint32_t r_mask = 0, g_mask = 0, b_mask = 0, a_mask = 0;
  bool operator==(const PixelFormat&) const = default;
};
// The two memory layouts surfaces support.
PixelFormat FormatX8R8G8B8();
PixelFormat FormatR5G6B5();
PixelFormat FormatZBuffer(std::uint32_t bits);

struct SurfaceCaps {
  std::uint32_t caps = 0;   // DDSCAPS_*
  std::uint32_t caps2 = 0;  // DDSCAPS2_*
};

// Surface description (as filled by GetSurfaceDesc, Lock, EnumDisplayModes).
struct SurfaceDesc {
  std::uint32_t flags = 0;  // DDSD_* that are valid
  std::uint32_t width = 0, height = 0;
  std::int32_t pitch = 0;  // bytes per row
  std::uint32_t back_buffer_count = 0;
  std::uint32_t mipmap_count = 0;
  std::uint32_t refresh_rate = 0;
  std::uint32_t texture_stage = 0;
  PixelFormat format;
  SurfaceCaps caps;
  void* bits = nullptr;  // locked memory (Lock only)
};

struct ColorKey {
  std::uint32_t low = 0, high = 0;  // in the surface's pixel format
};

// What a display driver says about itself.
struct DriverInfo {
  DriverGuid guid;
  std::string description;
  std::string name;
};

struct DriverCaps {
  std::uint32_t caps = 0;
  std::uint64_t video_memory_total = 0;
  std::uint64_t video_memory_free = 0;
};

// A Direct3D device's description (the parts the saver reads).
struct DeviceDesc {
  DeviceId id = DeviceId::None;
  std::string description;
  std::string name;
  std::uint32_t dev_caps = 0;            // D3DDEVCAPS_*
  std::uint32_t render_bit_depths = 0;   // DDBD_*
  std::uint32_t z_buffer_bit_depths = 0; // DDBD_*
  std::uint32_t triangle_raster_caps = 0;  // D3DPRASTERCAPS_*
  std::uint32_t texture_caps = 0;          // D3DPTEXTURECAPS_*
  std::uint32_t max_texture_width = 0, max_texture_height = 0;
};

}  // namespace platform::gfx
