#include "sweep/DeferredPiece.h"

#include <utility>

#include "platform/system/CapturedLines.h"
#include "platform/system/Messages.h"
#include "sweep/FaceOrder.h"

namespace zyl {
namespace {

ZylQevErrorTypes Build(DeferredPiece& ioPiece, ZylQevBSPSweepGenerator::PieceOfSweepResult_t& oPiece) {
  oPiece = ioPiece.sweep.BuildPiece(/*withTree=*/false);
  if (!oPiece.polyhedron) {
    if (ioPiece.emptyIsFailure) {
      return FailPlainly(kFailure, ioPiece.runner, "::RunInternal", " : error in RunInternalOnSegment");
    }
    PrintLine(ioPiece.builder, "::RunInternalOnSegment : empty sweep ...");
  }
  if (ioPiece.hasBoundingPlanes) oPiece.boundingPlanes = ioPiece.sweep.GetBoundingPlanes(ioPiece.isReversed);
  if (oPiece.polyhedron) PutLastingFacesFirst(*oPiece.polyhedron, ioPiece.move, ioPiece.axis);
  return kSuccess;
}

}  // namespace

ZylQevErrorTypes BuildDeferred(std::span<DeferredPiece> ioPieces, ZylQevBSPSweepGenerator::SweepResult_t& ioResult,
                               std::string& ioLines) {
  std::string lines;
  std::size_t copied = 0;
  for (DeferredPiece& piece : ioPieces) {
    lines.append(ioLines, copied, piece.lineOffset - copied);
    copied = piece.lineOffset;
    const CapturedLines capture(lines);
    if (const auto error = Build(piece, ioResult.pieces[piece.index])) {
      ioLines = std::move(lines);
      return error;
    }
  }
  lines.append(ioLines, copied);
  ioLines = std::move(lines);
  if (ioResult.pieces.size() == 1) ioResult.boundingPlanes = ioResult.pieces.front().boundingPlanes;
  return kSuccess;
}

}  // namespace zyl
