/*
 * Rewrites a binary glTF in memory with its vertex and index views coded by meshoptimizer. It
 * checks the chunk layout, parses the JSON and notes which views hold float positions or normals;
 * then it codes or copies each view into a new BIN chunk and builds new JSON and headers around
 * it. A coded view names a second buffer that has a length but no bytes, while its extension
 * locates the coded bytes in the first. The input is replaced in the last step, so a false return
 * leaves it as it was.
 */
#include "files/glb_compression.h"

#include <meshoptimizer.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using nlohmann::json;

constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Copies the bytes, so at need not be aligned; the caller makes sure that four bytes are there.
std::uint32_t word(const std::vector<unsigned char>& b, std::size_t at) {
  std::uint32_t w;
  std::memcpy(&w, b.data() + at, 4);
  return w;
}

void putWord(std::vector<unsigned char>& b, std::uint32_t w) {
  const auto* p = reinterpret_cast<const unsigned char*>(&w);
  b.insert(b.end(), p, p + 4);
}

void align(std::vector<unsigned char>& b, unsigned char pad = 0) {
  while (b.size() % 4) b.push_back(pad);
}

// The bytes per element of the accessors reading a view (they agree in
// this program's files); 0 when none does.
std::size_t elementSize(const json& gltf, std::size_t view) {
  for (const json& a : gltf.value("accessors", json::array())) {
    if (a.value("bufferView", -1) != static_cast<int>(view)) continue;
    const int type = a.at("componentType");
    // The first accessor found on the view decides: three floats (VEC3 of 5126) give 4 * 3 = 12
    // bytes.
    const std::size_t size = type == 5120 || type == 5121 ? 1 : type == 5122 || type == 5123 ? 2 : 4;
    const std::string t = a.at("type");
    const std::size_t components = t == "SCALAR" ? 1 : t == "VEC2" ? 2 : t == "VEC3" ? 3
                                   : t == "VEC4" ? 4 : t == "MAT4" ? 16 : 0;
    return size * components;
  }
  return 0;
}

}  // namespace

bool compressGlb(std::vector<unsigned char>& glb) {
  // 28 bytes are the 12-byte file header and two 8-byte chunk headers, so the words read here
  // exist.
  if (glb.size() < 28 || word(glb, 0) != 0x46546C67 || word(glb, 16) != kJsonChunk) return false;
  const std::size_t jsonLength = word(glb, 12);
  const std::size_t binAt = 20 + jsonLength;
  if (binAt + 8 > glb.size() || word(glb, binAt + 4) != kBinChunk) return false;
  const unsigned char* bin = glb.data() + binAt + 8;
  const std::size_t binLength = word(glb, binAt);
  // With exceptions off, text that is not JSON comes back as a discarded value, tested next.
  json gltf = json::parse(glb.begin() + 20, glb.begin() + binAt, nullptr, false);
  if (gltf.is_discarded() || !gltf.contains("bufferViews")) return false;

  // Positions and normals in floats whose low mantissa bits the
  // exponential filter drops: a tenth of a millimetre, a tenth of a degree.
  std::vector<int> filterBits(gltf["bufferViews"].size(), 0);
  for (const json& mesh : gltf.value("meshes", json::array()))
    for (const json& p : mesh.at("primitives"))
      for (const auto& [semantic, bits] : {std::make_pair("POSITION", 15), std::make_pair("NORMAL", 12)}) {
        if (!p.at("attributes").contains(semantic)) continue;
        const json& a = gltf.at("accessors").at(p["attributes"][semantic].get<std::size_t>());
        // The bits belong to the view, so a view is filtered whole; 0 leaves it unfiltered.
        if (a.at("componentType") == 5126) filterBits.at(a.at("bufferView").get<std::size_t>()) = bits;
      }

  std::vector<unsigned char> packed;    // the new BIN chunk
  std::size_t fallback = 0;             // the views' bytes decoded
  json& views = gltf["bufferViews"];
  for (std::size_t v = 0; v < views.size(); ++v) {
    json& view = views[v];
    const std::size_t offset = view.value("byteOffset", 0), length = view.at("byteLength");
    if (offset + length > binLength) return false;
    const unsigned char* data = bin + offset;
    const int target = view.value("target", 0);
    // A view without a byteStride is tightly packed, so its element size is its stride.
    const std::size_t stride = view.contains("byteStride") ? view["byteStride"].get<std::size_t>()
                                                           : elementSize(gltf, v);
    align(packed);
    // The vertex codec takes strides that are multiples of four, up to 256 bytes.
    const bool vertices = target == kArrayBuffer && stride % 4 == 0 && stride > 0 && stride <= 256;
    // The triangle codec takes whole triangles only.
    const bool indices = target == kElementArrayBuffer && (stride == 2 || stride == 4) &&
                         (length / stride) % 3 == 0;
    if (!vertices && !indices) {
      // A copied view stays in buffer 0 and only its offset changes.
      view["byteOffset"] = packed.size();
      packed.insert(packed.end(), data, data + length);
      continue;
    }
    const std::size_t count = length / stride;
    std::vector<unsigned char> encoded;
    if (vertices) {
      std::vector<unsigned char> filtered;
      if (filterBits[v]) {
        // The floats are copied out because the file's bytes need not be aligned for them. The
        // filter's output is as long as its input, and data then points into filtered, so the
        // encoder has to run within this block.
        std::vector<float> values(length / 4);
        std::memcpy(values.data(), data, length);
        filtered.resize(length);
        meshopt_encodeFilterExp(filtered.data(), count, stride, filterBits[v], values.data());
        data = filtered.data();
      }
      // Sized for the worst case first, then cut to the length the encoder returns; 0 means
      // failure and is caught below as an empty vector.
      encoded.resize(meshopt_encodeVertexBufferBound(count, stride));
      encoded.resize(meshopt_encodeVertexBuffer(encoded.data(), encoded.size(), data, count, stride));
    } else {
      // The encoder takes 32-bit indices. The extension still records the stride of 2 for short
      // ones, so they decode to their old width.
      std::vector<unsigned int> wide(count);
      for (std::size_t i = 0; i < count; ++i) {
        if (stride == 2) {
          std::uint16_t s;
          std::memcpy(&s, data + 2 * i, 2);
          wide[i] = s;
        } else {
          std::memcpy(&wide[i], data + 4 * i, 4);
        }
      }
      // The bound needs the highest index plus one: 0, 1, 5 give 6.
      std::size_t vertexCount = 0;
      for (unsigned int i : wide) vertexCount = std::max<std::size_t>(vertexCount, i + 1);
      encoded.resize(meshopt_encodeIndexBufferBound(count, vertexCount));
      encoded.resize(meshopt_encodeIndexBuffer(encoded.data(), encoded.size(), wide.data(), count));
    }
    if (encoded.empty()) return false;
    json extension = {{"buffer", 0},
                      {"byteOffset", packed.size()},
                      {"byteLength", encoded.size()},
                      {"byteStride", stride},
                      {"count", count},
                      {"mode", vertices ? "ATTRIBUTES" : "TRIANGLES"}};
    // Without this entry a reader would take the filter's exponent and mantissa pairs for plain
    // floats.
    if (filterBits[v]) extension["filter"] = "EXPONENTIAL";
    packed.insert(packed.end(), encoded.begin(), encoded.end());
    // Decoded views start at multiples of four too: after one of 10 bytes the next starts at 12.
    fallback = (fallback + 3) / 4 * 4;
    view["buffer"] = 1;
    view["byteOffset"] = fallback;
    fallback += length;
    view["extensions"]["EXT_meshopt_compression"] = extension;
  }
  align(packed);
  gltf["buffers"] = json::array(
      {{{"byteLength", packed.size()}},
       {{"byteLength", fallback},
        {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}}});
  // A list that is absent starts as null, which push_back turns into an array.
  for (const char* list : {"extensionsUsed", "extensionsRequired"})
    gltf[list].push_back("EXT_meshopt_compression");

  // Padded with spaces, which JSON ignores, before its length goes into the headers below.
  std::string text = gltf.dump();
  while (text.size() % 4) text.push_back(' ');
  std::vector<unsigned char> out;
  out.reserve(28 + text.size() + packed.size());
  putWord(out, 0x46546C67);  // "glTF"
  putWord(out, 2);
  putWord(out, static_cast<std::uint32_t>(28 + text.size() + packed.size()));
  putWord(out, static_cast<std::uint32_t>(text.size()));
  putWord(out, kJsonChunk);
  out.insert(out.end(), text.begin(), text.end());
  putWord(out, static_cast<std::uint32_t>(packed.size()));
  putWord(out, kBinChunk);
  out.insert(out.end(), packed.begin(), packed.end());
  // Until here bin points into glb, so the old bytes have to stay in place through the loop.
  glb.swap(out);
  return true;
}
