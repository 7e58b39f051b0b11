#include "clay/clay_buffer.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace {

// One interleaved vertex: position, normal, colour.
struct Vertex {
  float position[3];
  float normal[3];
  float color[4];
};

const GLvoid* bytes(std::intptr_t offset) { return reinterpret_cast<const GLvoid*>(offset); }

}  // namespace

void ClayBuffer::upload(Clay& clay) {
  if (!clay.hasNormals()) clay.computeNormals();
  colored_ = clay.hasColors();

  // Vertices, rounded to float as glVertex3dv and glNormal3dv round them.
  std::vector<Vertex> vertices(static_cast<size_t>(clay.vertexCount));
  for (int i = 0; i < clay.vertexCount; ++i) {
    Vertex& v = vertices[static_cast<size_t>(i)];
    const Vec3d& p = clay.vertices[static_cast<size_t>(i)];
    const Vec3d& n = clay.normals[static_cast<size_t>(i)];
    v.position[0] = static_cast<float>(p.x);
    v.position[1] = static_cast<float>(p.y);
    v.position[2] = static_cast<float>(p.z);
    v.normal[0] = static_cast<float>(n.x);
    v.normal[1] = static_cast<float>(n.y);
    v.normal[2] = static_cast<float>(n.z);
    for (int c = 0; c < 4; ++c)
      v.color[c] = colored_ ? clay.colors[4 * static_cast<size_t>(i) + c] : 0.0f;
  }

  // Indices, one range per strip, in sending order.
  std::vector<GLuint> indices;
  ranges_.clear();
  for (const ClayStrip& strip : clay.strips) {
    const auto [first, last] = std::minmax_element(strip.indices.begin(), strip.indices.end());
    ranges_.push_back({static_cast<unsigned>(strip.primitive), strip.indexCount,
                       static_cast<long>(indices.size() * sizeof(GLuint)),
                       static_cast<unsigned>(*first), static_cast<unsigned>(*last)});
    for (int i : strip.indices) indices.push_back(static_cast<GLuint>(i));
  }

  // Buffers
  release();
  GLuint names[2];
  glGenBuffers(2, names);
  vertexBuffer_ = names[0];
  indexBuffer_ = names[1];
  GLint vertexBinding = 0, indexBinding = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &vertexBinding);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBinding);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(vertexBinding));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(indexBinding));
}

void ClayBuffer::release() {
  if (!uploaded()) return;
  const GLuint names[2] = {vertexBuffer_, indexBuffer_};
  glDeleteBuffers(2, names);
  forget();
}

void ClayBuffer::forget() {
  vertexBuffer_ = indexBuffer_ = 0;
  ranges_.clear();
}

void ClayBuffer::draw() const {
  assert(uploaded() && "draw() needs an upload in the current context");
  // State the draw changes, restored below: with the colour array, the
  // current colour and normal are undefined afterwards, and colour material
  // leaves the last vertex's colour as the material.
  GLint vertexBinding = 0, indexBinding = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &vertexBinding);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBinding);
  glPushAttrib(GL_CURRENT_BIT | GL_LIGHTING_BIT);
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);

  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vertex), bytes(offsetof(Vertex, position)));
  glNormalPointer(GL_FLOAT, sizeof(Vertex), bytes(offsetof(Vertex, normal)));
  if (colored_) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), bytes(offsetof(Vertex, color)));
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
  }
  for (const Range& r : ranges_)
    glDrawRangeElements(r.primitive, r.first, r.last, r.count, GL_UNSIGNED_INT, bytes(r.offset));

  glPopClientAttrib();
  glPopAttrib();
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(vertexBinding));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(indexBinding));
}
