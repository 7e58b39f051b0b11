#include "files/save_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>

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

// Appends libpng's output to the vector behind its io pointer.
void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

// PNG through libpng itself, which offers the settings CImg's writer does
// not: zlib level 3 and the Up filter encode a frame about three times as
// fast as level 6 with adaptive filters, for a file about a tenth larger.
bool encodePng(const unsigned char* planar, int width, int height,
               std::vector<unsigned char>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const std::size_t plane = static_cast<std::size_t>(width) * height;
  std::vector<unsigned char> row(3 * static_cast<std::size_t>(width));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return false;
  }
  png_set_write_fn(png, &out, appendPngBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) row[3 * x + c] = planar[c * plane + start + x];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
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
  if (extension == ".png") return encodePng(planar, width, height, out) && !out.empty();
  if (extension != ".jpg") return false;
  if (width > kJpegMaxDimension || height > kJpegMaxDimension) return false;
  cimg_library::cimg::exception_mode(0);  // quiet: the caller reports
  const cimg_library::CImg<unsigned char> image(planar, width, height, 1, 3, false);
  return encodeToMemory([&](std::FILE* f) { image.save_jpeg(f, static_cast<unsigned>(quality)); },
                        out);
}

WriteResult saveImage(const char* path, const unsigned char* pixels, int width, int height,
                      const char* extension, int quality) {
  const std::string ext = extension ? extension : "";
  if (ext != ".png" && ext != ".jpg") return WriteResult();
  WriteResult unencoded = WriteResult::failed(0);
  unencoded.unknown = "the image could not be encoded";
  if (width <= 0 || height <= 0) return unencoded;
  std::vector<unsigned char> planar(static_cast<std::size_t>(width) * height * 3);
  planarFromReadBack(pixels, width, height, planar.data());
  std::vector<unsigned char> encoded;
  if (!encodeImage(planar.data(), width, height, ext, quality, encoded)) return unencoded;
  return saveFileSafely(path, encoded.data(), encoded.size());
}
