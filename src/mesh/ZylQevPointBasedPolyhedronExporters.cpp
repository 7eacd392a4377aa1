/*
 * Turns indexed polygons into a triangle mesh, or into text in the OBJ or OFF format. The mesh
 * exporter appends to the mesh it was given, while the text exporters build their text apart and
 * then append it to what they already hold.
 */
#include <zyl/mesh/ZylQevPointBasedPolyhedronExporters.h>

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <sstream>

#include "diagnostics/TextFile.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

// Coordinates are rounded in the text: 1234.56789 is written as 1234.568.
constexpr int kSignificantDigits = 7;

}  // namespace

void ZylQevPointBasedPolyhedronExporterIntoMesh::Run(const std::vector<ZylMathPoint>& iPoints,
                                                     const Polygons& iPolygons) {
  if (!m_Mesh) ZylFatalErrorSimple("m_Mesh != NULL");
  IndexedMesh fans{iPoints, {}};
  for (const auto& polygon : iPolygons) {
    const auto corner = [&](std::size_t k) { return static_cast<int>(polygon.indices[k]); };
    // Cuts the polygon into a fan around its first corner, which suits convex polygons: five
    // corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4). Adding to k instead of subtracting from the
    // unsigned size keeps an empty polygon from wrapping round.
    for (std::size_t k = 1; k + 1 < polygon.indices.size(); ++k) {
      fans.triangles.push_back({corner(0), corner(k), corner(k + 1)});
    }
  }
  std::erase_if(fans.triangles, RepeatsAVertex);
  if (AppendMesh(fans, *m_Mesh) != kPolyDone) ZylFatalErrorSimple("hr == S_OK");
}

void ZylQevPointBasedPolyhedronExporterIntoObjFile::Run(const std::vector<ZylMathPoint>& iPoints,
                                                        const Polygons& iPolygons) {
  std::ostringstream text = NewText();
  text << std::setprecision(kSignificantDigits) << "g default\n";
  for (const auto& [x, y, z] : iPoints) text << "v " << x << ' ' << y << ' ' << z << '\n';
  text << "g face_0\n";
  for (const auto& polygon : iPolygons) {
    text << "f ";
    // OBJ counts vertices from 1, the lists from 0.
    for (const std::uint64_t index : polygon.indices) text << index + 1 << ' ';
    text << '\n';
  }
  m_Text += text.view();
}

void ZylQevPointBasedPolyhedronExporterIntoOffFile::Run(const std::vector<ZylMathPoint>& iPoints,
                                                        const Polygons& iPolygons) {
  std::ostringstream text = NewText();
  // The header gives the numbers of points, faces and edges; the edges are put down as 0.
  text << std::setprecision(kSignificantDigits) << "OFF\n" << iPoints.size() << ' ' << iPolygons.size() << " 0\n";
  for (const auto& [x, y, z] : iPoints) text << x << ' ' << y << ' ' << z << '\n';
  for (const auto& polygon : iPolygons) {
    text << polygon.indices.size() << ' ';
    for (const std::uint64_t index : polygon.indices) text << index << ' ';
    // Going through int makes the stream write numbers; a byte would come out as a character.
    for (const int component : {polygon.color.red, polygon.color.green, polygon.color.blue}) text << component << ' ';
    text << '\n';
  }
  m_Text += text.view();
}
