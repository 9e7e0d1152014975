// The MS3D loader, then the normalisation every scene model goes through.
#include <cstdint>
#include <span>

#include "saver/engine/model.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  saver::engine::Model model;
  saver::engine::LoadModel(model, std::span<const std::uint8_t>(data, size));
  std::size_t vertices = 0;
  for (const auto& group : model.groups) {
    FUZZ_CHECK(group.vertices.size() % 3 == 0);
    vertices += group.vertices.size();
  }
  // Six bytes of a group's triangle list give three 32-byte vertices.
  FUZZ_CHECK(vertices <= 48 * size);
  saver::engine::FitModelWidth(model, 2.0f);
  saver::engine::FitModelHeight(model, 3.0f);
  saver::engine::FitModelDepth(model, 0.5f);
  saver::engine::BuildWorldMatrix(model);
  return 0;
}
