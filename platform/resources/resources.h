#pragma once
// Resources compiled into the program: found by type name and numeric id.
//
// Each executable links the object library made by embed_resources() from its
// resource script; a program without one simply has no resources. Type names
// compare without regard to ASCII case, as resource types always have.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::resources {

// Well-known type names used by the programs' scripts.
inline constexpr std::string_view kTextures = "TEXTURES";
inline constexpr std::string_view kMeshes = "MESHES";
inline constexpr std::string_view kSound = "SOUND";
inline constexpr std::string_view kCustomData = "CustomData";
inline constexpr std::string_view kBitmap = "BITMAP";
inline constexpr std::string_view kIcon = "ICON";
inline constexpr std::string_view kString = "STRING";

using Bytes = std::span<const std::uint8_t>;

// The bytes of a resource, or nullopt when the program has no such resource.
// An embedded empty file is found with size 0; it is never confused with a
// missing one. The bytes live for the whole run and are followed by one zero
// byte that is not part of the size, so text resources may be read as
// C strings by code that cannot take a length.
std::optional<Bytes> FindResource(std::string_view type, std::int64_t id);

// How many resources the program carries (for listings and tests).
std::size_t ResourceCount();

struct ResourceInfo {
  std::string_view type;
  std::int64_t id;
  Bytes bytes;
};
// The index-th resource in script order; index must be < ResourceCount().
ResourceInfo ResourceAt(std::size_t index);

}  // namespace platform::resources
