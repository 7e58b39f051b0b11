#include "files/save_image.h"

#include <cstdio>
#include <cstdlib>

#include "CImg.h"
#include "common/safe_save.h"

namespace {

// libjpeg's limit; beyond it its error handler would end the process.
constexpr int kJpegMaxDimension = 65500;

// Runs write(FILE*) on a memory stream and collects the bytes. The image
// library's writers thus never touch a real file: libjpeg's default error
// handler calls exit() on a write error, and a PNG write failing midway
// would have cut an existing file short already.
template <typename Write>
bool encodeToMemory(Write write, std::vector<unsigned char>& out) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  if (!stream) return false;
  bool ok = true;
  try {
    write(stream);
  } catch (const cimg_library::CImgException&) {
    ok = false;
  }
  if (std::ferror(stream)) ok = false;
  if (std::fclose(stream) != 0) ok = false;
  if (ok) out.assign(buffer, buffer + size);
  std::free(buffer);
  return ok && !out.empty();
}

}  // namespace

void planarFromReadBack(const unsigned char* pixels, int width, int height, unsigned char* planar) {
  const std::size_t plane = static_cast<std::size_t>(width) * height;
  for (int y = 0; y < height; ++y) {
    // GL's rows run bottom-up, the image's top-down
    const unsigned char* source = pixels + static_cast<std::size_t>(height - 1 - y) * width * 3;
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      planar[row + x] = source[3 * x];
      planar[plane + row + x] = source[3 * x + 1];
      planar[2 * plane + row + x] = source[3 * x + 2];
    }
  }
}

bool encodeImage(const unsigned char* planar, int width, int height, const std::string& extension,
                 int quality, std::vector<unsigned char>& out) {
  out.clear();
  if (width <= 0 || height <= 0) return false;
  cimg_library::cimg::exception_mode(0);  // quiet: the caller reports
  const cimg_library::CImg<unsigned char> image(planar, width, height, 1, 3, false);
  if (extension == ".jpg") {
    if (width > kJpegMaxDimension || height > kJpegMaxDimension) return false;
    return encodeToMemory([&](std::FILE* f) { image.save_jpeg(f, static_cast<unsigned>(quality)); },
                          out);
  }
  if (extension == ".png") return encodeToMemory([&](std::FILE* f) { image.save_png(f); }, out);
  return false;
}

bool saveImage(const char* path, const unsigned char* pixels, int width, int height,
               const char* extension, int quality) {
  const std::string ext = extension ? extension : "";
  if (ext != ".png" && ext != ".jpg") return true;
  if (width <= 0 || height <= 0) return false;
  std::vector<unsigned char> planar(static_cast<std::size_t>(width) * height * 3);
  planarFromReadBack(pixels, width, height, planar.data());
  std::vector<unsigned char> encoded;
  if (!encodeImage(planar.data(), width, height, ext, quality, encoded)) return false;
  return saveFileSafely(path, encoded.data(), encoded.size());
}
