/*
 * Turns the camera and the control values into a position file's text, and puts a read file back
 * into them. Saving builds the whole text in memory before anything is written; opening reads,
 * then parses, and touches neither camera nor controls until applyPositionFile is called. The
 * camera numbers carry no labels in the text, so their order must stay the one the parser reads.
 */
#include "files/position_file.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

#include "common/controls.h"
#include "common/safe_save.h"
#include "view/camera.h"

std::string formatPositionFile(const ModelerCamera& camera, const ControlValues& controls) {
  const Vec3f lookAt = camera.getLookAt();
  const float numbers[7] = {camera.getElevation(), camera.getAzimuth(), camera.getDolly(),
                            camera.getTwist(),     lookAt.x,            lookAt.y,
                            lookAt.z};
  std::vector<double> values;
  for (int i = 0; static_cast<unsigned>(i) < static_cast<unsigned>(controls.count()); ++i)
    values.push_back(controls.get(i));
  return formatCameraNumbers(numbers) + '\n' + formatControlLines(values.data(), values.size());
}

std::string formatCameraNumbers(const float numbers[7]) {
  // Fixed notation with precision 6 prints what "%f" prints; the classic
  // locale keeps the point a point.
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(6);
  for (int i = 0; i < 7; ++i) out << (i ? " " : "") << numbers[i];
  return out.str();
}

std::string formatControlLines(const double* values, std::size_t count) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(6);
  for (std::size_t i = 0; i < count; ++i) out << i << ' ' << values[i] << '\n';
  return out.str();
}

void applyPositionFile(const PositionFile& file, ModelerCamera& camera, ControlValues& controls) {
  camera.setElevation(file.elevation);
  camera.setAzimuth(file.azimuth);
  camera.setDolly(file.dolly);
  camera.setTwist(file.twist);
  camera.setLookAt({file.lookAtX, file.lookAtY, file.lookAtZ});
  // Indices are not checked here: the parse stopped at the first one not below its control count,
  // so file must have been parsed for a table no larger than this one.
  for (const PositionPair& pair : file.pairs)
    controls.set(static_cast<int>(pair.index), pair.value);
}

WriteResult savePositionFile(const std::string& path, const ModelerCamera& camera,
                             const ControlValues& controls) {
  const std::string text = formatPositionFile(camera, controls);
  return saveFileSafely(path, text.data(), text.size());
}

bool readPositionFile(const std::string& path, int controlCount, PositionFile& file,
                      std::string& reason) {
  std::string text;
  // The parse is skipped when the read fails, so reason keeps the read's message. A negative count
  // becomes 0, at which the first pair ends the list and only the camera is read.
  return readPositionFileText(path, text, reason) &&
         parsePositionFile(text, controlCount > 0 ? static_cast<unsigned>(controlCount) : 0u, file,
                           &reason);
}
