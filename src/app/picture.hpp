#pragma once
// PNG files to RGBA pictures: UI pictures from assets/pictures, and screenshots read back.
#include <string>

#include "platform/render/image.hpp"

namespace qx {

// On failure returns false and says why, naming the path, in error.
bool read_png(const std::string& path, gfx::Image& out, std::string& error);

}  // namespace qx
