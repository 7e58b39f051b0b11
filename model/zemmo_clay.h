#pragma once

#include <mutex>
#include <thread>
#include <vector>

#include "clay/clay.h"
#include "clay/clay_buffer.h"

// Zemmo is the character's name. These are his six sculpted pieces, each in
// its own frame with the mesh's poles on +-z, sculpted without GL.
struct ZemmoClay {
  // Sculpts the six pieces: the slow step of start-up. In the background,
  // the pieces may be read only after wait(); otherwise on return.
  enum Sculpting { Now, InBackground };
  explicit ZemmoClay(Sculpting when = Now);
  ~ZemmoClay();  // waits for the sculpting
  ZemmoClay(const ZemmoClay&) = delete;
  ZemmoClay& operator=(const ZemmoClay&) = delete;

  // Returns once every piece is sculpted; from any thread, any number of
  // times (the window's first frame may be drawn ahead on another).
  void wait() const;

  // Arrays for the GL buffers of piece, prepared on its sculpting thread so
  // that the first frame need not; null for a piece drawn otherwise (the
  // shoe). They may be stale: check preparedFrom before use. Waits first.
  ClayBuffer* arraysFor(const Clay& piece);

  // Empty until made on the sculpting threads.
  Clay head{0, 0}, ear{0, 0}, eye{0, 0}, hair{0, 0}, cap{0, 0}, shoe{0, 0};

 private:
  ClayBuffer* arraysOf(const Clay& piece);  // without waiting
  mutable std::mutex waiting_;  // one thread joins the workers, others wait for it
  mutable std::vector<std::thread> workers_;
  ClayBuffer arrays_[5];  // head, ear, eye, hair, cap
};

// The head's unpainted colour, red, green, blue, alpha; the nose and ears
// are drawn in it too.
extern const float kSkinColor[4];
