#pragma once
// The content of both programs, one function per kind. Each writes its
// files into a Content folder; file names are those of the resource
// scripts.
#include "tools/assetgen/content.h"
#include "tools/assetgen/font.h"

namespace assetgen {

void MakeSaverTextures(Content& out, Fonts& fonts);
void MakeAgentTextures(Content& out, Fonts& fonts);
void MakeWorldPictures(Content& out, Fonts& fonts);
void MakeSaverMeshes(Content& out);
void MakeSaverSounds(Content& out);
void MakeMusic(Content& out);
void MakeSaverTexts(Content& out);
void MakeSaverBitmaps(Content& out, Fonts& fonts);
void MakeManagerContent(Content& out, Fonts& fonts);

// One PNG of every picture written, each with its file name underneath.
Image MakeContactSheet(const std::vector<std::pair<std::string, Image>>& pictures, Fonts& fonts);

}  // namespace assetgen
