#pragma once

#include <string>
#include <vector>

#include "common/write_result.h"

// Turns a GL read-back buffer (width x height RGB pixels, rows bottom-up,
// packed) into the image library's planar layout: the red plane, then green,
// then blue, each with rows top-down. planar holds 3 * width * height bytes.
void planarFromReadBack(const unsigned char* pixels, int width, int height, unsigned char* planar);

// Encodes a planar RGB image in memory: PNG for ".png", JPEG at quality for
// ".jpg" (the library uses at most 100; libjpeg raises 0 to 1; a negative
// quality wraps to a large unsigned one and so means 100). False when the
// encoder fails or the image cannot be held in that format (empty, or
// larger than JPEG's 65500 pixels a side).
bool encodeImage(const unsigned char* planar, int width, int height, const std::string& extension,
                 int quality, std::vector<unsigned char>& out);

// Writes the read-back pixels to path as ".png" or ".jpg" through the
// safe-save routine, so a failure leaves an existing file as it was. Any other
// extension writes nothing and counts as success. Fails when the image could
// not be encoded (unknown says so) or written.
WriteResult saveImage(const char* path, const unsigned char* pixels, int width, int height,
                      const char* extension, int quality);
