// The window icon's pixels, compiled in from window/icons/dev.tovik.Installer.png (that is
// data/dev.tovik.Installer.svg drawn at 128 pixels). Ready pixels need no image reader: reading
// an image makes the toolkit look through all its image plugins, a few milliseconds of every
// start on a window system that shows icons.
#pragma once

#include <cstdint>

namespace ui {

inline constexpr int iconSize = 128;
// Row by row, each pixel 0xAARRGGBB with its colour premultiplied by its alpha.
extern const std::uint32_t iconPixels[iconSize * iconSize];

} // namespace ui
