// The stream records of the four kinds of tool.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <zyl/platform/stream/ZylMathStream.h>
#include <zyl/stream/ZylQevStreamUtilities.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>
#include <zyl/tool/ZylQevPolyhedralToolImpl.h>
#include <zyl/tool/ZylWoxDEDLaserTool.h>
#include <zyl/tool/ZylWoxPBLaserTool.h>

#include "geometry/Boundary.h"
#include "platform/system/Messages.h"
#include "stream/Fields.h"
#include "tool/Profile.h"

using namespace zyl;

namespace {

// The first version whose elements carry a user tag; elements of version 0 get tag 0.
constexpr unsigned char kVersionWithTags = 1;
// From this version on, a record goes straight from the colour to the start point; earlier ones
// have flags and meshes between.
constexpr unsigned char kVersionWithoutMeshes = 2;
constexpr unsigned char kAnalyticalVersion = kVersionWithoutMeshes;
constexpr unsigned char kPolyhedralVersion = 1;
constexpr unsigned char kPowderBedVersion = 0;

constexpr unsigned char kCuttingPart = 1;
constexpr unsigned char kClashingPart = 0;
// Both kinds of element carry at least one point, so this is a lower bound for the size of an
// element as well as the size of a laser tool's point.
constexpr std::size_t kPointSize = 2 * sizeof(double);

/// The answer for a number that is not finite, which is neither written nor read.
constexpr ZylQevErrorTypes kBadNumber = kNotSupported;

// The value is overwritten before it is tested, so callers read into a local and pass it on only
// when the answer is true.
bool ReadFinite(ZylMathStream& stream, double& value, const char* label = "") {
  stream.ReadDouble(value, label);
  return ZylMathIsAGoodNumber(value);
}

bool ReadFinite(ZylMathStream& stream, ZylMathPoint2D& point, const char* xLabel = "", const char* yLabel = "") {
  // A bad x stops the reading before y, which leaves the stream in the middle of the point.
  // Callers give up on the record then.
  return ReadFinite(stream, point.x, xLabel) && ReadFinite(stream, point.y, yLabel);
}

void WritePoint(ZylMathStream& stream, const ZylMathPoint2D& point, const char* xLabel = "", const char* yLabel = "") {
  stream.WriteDouble(point.x, xLabel);
  stream.WriteDouble(point.y, yLabel);
}

/// Early analytical records carried up to three meshes, which are of no use now.
int SkipMeshes(ZylMathStream& stream) {
  // The comparison below is between pointers; it works because the list holds this same constant.
  constexpr const char* kToolMesh = "_ToolMesh";
  // Read only to move the stream on; the flags of the elements come later.
  ReadFlag(stream, "IsCutting");
  for (const char* label : {kToolMesh, "_ShankMesh", "_HolderMesh"}) {
    if (ReadFlag(stream, label)) {
      // The mesh must be read to get past it, and is then dropped.
      if (!ReadMeshRecord(stream)) return kFailure;
    } else if (label == kToolMesh) {
      PrintLine("Warning No Tool Mesh To Load !!!");
    }
  }
  return kSuccess;
}

// Tests the numbers that get written. An arc's end is not among them: it follows from the start,
// centre and angle.
bool IsFinite(const ProfileStep& step) {
  return step.IsLine() ? step.end.IsFinite()
                       : step.Arc().GetCenter().IsFinite() && ZylMathIsAGoodNumber(step.Arc().GetAngle());
}

// The order of fields must match `ReadElement`. Starts are not written, as each is the end of the
// element before, or the tool's start point.
void WriteElement(ZylMathStream& stream, const ProfileStep& step) {
  stream.WriteUChar(static_cast<unsigned char>(step.elem->GetType()), "ToolElemType");
  stream.WriteBoolean(step.elem->IsCutting(), "ToolElemIsCutting");
  stream.WriteLong(step.elem->GetTag(), "UserTag");
  if (step.IsLine()) {
    WritePoint(stream, step.end, "LineX", "LineY");
  } else {
    stream.WriteDouble(step.Arc().GetAngle(), "Angle");
    WritePoint(stream, step.Arc().GetCenter(), "CenterX", "CenterY");
  }
}

ZylQevErrorTypes ReadElement(ZylMathStream& stream, unsigned char version, ZylQevAnalyticalTool& tool) {
  const unsigned char type = ReadByte(stream, "ToolElemType");
  const bool isCutting = ReadFlag(stream, "ToolElemIsCutting");
  // The tag must not be read from version 0, or it would swallow the first bytes of the geometry.
  const int tag = version >= kVersionWithTags ? ReadInteger(stream, "UserTag") : 0;

  ZylMathPoint2D point;
  if (type == ProfileElem::kLine) {
    if (!ReadFinite(stream, point, "LineX", "LineY")) return kBadNumber;
    tool.AddLineElem(point, isCutting, tag);
  } else if (type == ProfileElem::kArc) {
    double angle = 0;
    if (!ReadFinite(stream, angle, "Angle") || !ReadFinite(stream, point, "CenterX", "CenterY")) return kBadNumber;
    tool.AddArcElem(point, angle, isCutting, tag);
  } else {
    // The fields that follow depend on the type, so an unknown one leaves no way to find the next
    // element.
    return kFailure;
  }
  return kSuccess;
}

int FailPart(const char* step, int error) {
  return FailPlainly(error, "ZylQevPolyhedralToolImpl::Stream : error in ", step, " : ", error);
}

}  // namespace

int ZylQevAnalyticalToolImpl::Stream(ZylMathStream& ioStream) const try {
  const std::vector<ProfileStep> steps = StepsOf(*this);
  // Everything is tested before the first write, so a refused tool leaves the stream untouched.
  if (!m_Start.IsFinite() || !std::ranges::all_of(steps, IsFinite)) return kBadNumber;
  ioStream.WriteUChar(kAnalyticalVersion, "Version");
  WriteColor(ioStream, GetInkColor(), "Color");
  WritePoint(ioStream, m_Start, "StartPtX", "StartPtY");
  ioStream.WriteLong(static_cast<std::int32_t>(steps.size()), "NbElem");
  for (const ProfileStep& step : steps) WriteElement(ioStream, step);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevAnalyticalToolImpl::Stream");
}

int ZylQevAnalyticalToolImpl::UnStream(ZylMathStream& ioStream) try {
  const unsigned char version = ReadByte(ioStream, "Version");
  SetInkColor(ReadOpaqueColor(ioStream, "Color"));
  if (version < kVersionWithoutMeshes) {
    if (const int error = SkipMeshes(ioStream)) return error;
  }

  ZylMathPoint2D start;
  if (!ReadFinite(ioStream, start, "StartPtX", "StartPtY")) return kBadNumber;
  // The chain grows from the start point, so its end begins there too.
  m_Start = m_End = start;
  m_Box.AddInside(start);

  const std::int32_t nbElems = ReadInteger(ioStream, "NbElem");
  // Tests the count against the stream before the loop trusts it.
  if (!ioStream.Holds(nbElems, kPointSize)) return kFailure;
  for (std::int32_t i = 0; i < nbElems; ++i) {
    if (const auto error = ReadElement(ioStream, version, *this)) return error;
  }
  // `ReadElement` does not look at what the tool did with an element. Comparing the tool's own
  // count with the announced one shows an element that was not taken, and also a tool that was not
  // empty to begin with.
  return m_NbElems == nbElems ? kSuccess : kFailure;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevAnalyticalToolImpl::UnStream");
}

int ZylQevPolyhedralToolImpl::Stream(ZylMathStream& ioStream) const try {
  // The count is written as a single byte: 255 parts fit, but 256 would be written as 0.
  if (m_Parts.size() > std::numeric_limits<unsigned char>::max()) {
    return FailPlainly(kFailure,
                       "ZylQevPolyhedralToolImpl::Stream : warning too mant tool parts for stream (max is 255) !!!");
  }
  ioStream.WriteUChar(kPolyhedralVersion, "Version");
  WriteColor(ioStream, GetInkColor(), "Color");
  ioStream.WriteUChar(static_cast<unsigned char>(m_Parts.size()), "NbToolPart");
  for (const ToolPartMesh& part : m_Parts) {
    // An error here comes after the header and perhaps some parts were written, so the stream then
    // holds an incomplete record.
    if (const int error = ZylQevStreamUtilities::StreamMesh(part._Mesh.get(), ioStream)) {
      return FailPart("ZylQevStreamUtilities::StreamMesh", error);
    }
    ioStream.WriteUChar(part._Attribute == ToolPartMesh::kCutting ? kCuttingPart : kClashingPart, "_Attribute");
    ioStream.WriteULong(part._UserID, "_UserID");
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevPolyhedralToolImpl::Stream");
}

int ZylQevPolyhedralToolImpl::UnStream(ZylMathStream& ioStream) try {
  // Only this one version is accepted, unlike the analytical record, which still reads older ones.
  if (ReadByte(ioStream, "Version") != kPolyhedralVersion) {
    return FailPlainly(kFailure, "ZylQevPolyhedralToolImpl::UnStream : unknown version !!!");
  }
  SetInkColor(ReadOpaqueColor(ioStream, "Color"));
  const int nbParts = ReadByte(ioStream, "NbToolPart");
  for (int i = 0; i < nbParts; ++i) {
    ToolPartMesh part{._Mesh = ReadMeshRecord(ioStream)};
    if (!part._Mesh) return FailPart("ZylQevStreamUtilities::StreamMesh", kFailure);
    // A byte other than 1 makes a clashing part; for 1 the part keeps its default attribute.
    if (ReadByte(ioStream, "_Attribute") != kCuttingPart) part._Attribute = ToolPartMesh::kClashing;
    ioStream.ReadULong(part._UserID, "_UserID");
    // Negative answers are failures. Parts added before one stay in the tool.
    if (const int result = AddToolPart(part); result < 0) return FailPart("AddToolPart", result);
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevPolyhedralToolImpl::UnStream");
}

int ZylWoxDEDLaserTool::Stream(ZylMathStream& ioStream) const try {
  if (!std::ranges::all_of(m_Points, &ZylMathPoint2D::IsFinite)) return kBadNumber;
  // The record has no version byte; it starts with the count.
  ioStream.WriteULong(static_cast<std::uint32_t>(m_Points.size()));
  for (const ZylMathPoint2D& point : m_Points) WritePoint(ioStream, point);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxDEDLaserTool::Stream");
}

int ZylWoxDEDLaserTool::UnStream(ZylMathStream& ioStream) try {
  // Reading replaces the old points, and the box goes with them so that it keeps no trace of their
  // extent. After a bad number, the points read so far remain.
  m_Points.clear();
  m_Box = {};
  const std::uint32_t nbPoints = ReadUnsigned(ioStream);
  if (!ioStream.Holds(nbPoints, kPointSize)) return kFailure;
  for (std::uint32_t i = 0; i < nbPoints; ++i) {
    ZylMathPoint2D point;
    if (!ReadFinite(ioStream, point)) return kBadNumber;
    AddPoint(point);
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxDEDLaserTool::UnStream");
}

int ZylWoxPBLaserTool::Stream(ZylMathStream& ioStream) const try {
  // Radius, minimum and maximum go out without labels, so `UnStream` must list them in this same
  // order.
  const auto measures = {m_Radius, m_Min, m_Max};
  if (!std::ranges::all_of(measures, ZylMathIsAGoodNumber)) return kBadNumber;
  ioStream.WriteUChar(kPowderBedVersion);
  for (const double measure : measures) ioStream.WriteDouble(measure);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxPBLaserTool::Stream");
}

int ZylWoxPBLaserTool::UnStream(ZylMathStream& ioStream) try {
  ReadByte(ioStream);
  for (double* measure : {&m_Radius, &m_Min, &m_Max}) {
    // Goes through a local so that a bad number never reaches the member; measures read before it
    // have already been replaced.
    double value = 0;
    if (!ReadFinite(ioStream, value)) return kBadNumber;
    *measure = value;
  }
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylWoxPBLaserTool::UnStream");
}
