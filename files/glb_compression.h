#pragma once

#include <vector>

// A .glb's vertex and index buffers compressed with EXT_meshopt_compression
// (meshoptimizer's codecs), which three.js and the engines that decode it
// read; the extension is required, so a reader without it refuses the file
// rather than show garbage. Other views (inverse binds, animation) stay as
// they are. False, glb untouched, when glb is not a file this program wrote.
bool compressGlb(std::vector<unsigned char>& glb);
