#pragma once

// Reads saved images back with the real decoders (libpng, libjpeg), so the
// tests check the files and not the encoder's own idea of them.

#include <cstdio>
#include <string>
#include <vector>

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows top-down
  int quant0 = -1;                 // JPEG: first entry of the luminance table

  const unsigned char* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

bool decodePng(const std::string& path, DecodedImage& out);
bool decodeJpeg(const std::string& path, DecodedImage& out);
