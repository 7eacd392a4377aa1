/*
 * Intersects the half-spaces of planned pieces and merges the lines written meanwhile into those
 * of the planning. The pieces must come with ascending `lineOffset`, since the unsigned difference
 * of two offsets would wrap otherwise.
 */
#include "sweep/DeferredPiece.h"

#include <utility>

#include "platform/system/CapturedLines.h"
#include "platform/system/Messages.h"
#include "sweep/FaceOrder.h"

namespace zyl {
namespace {

void Build(DeferredPiece& ioPiece, ZylQevBSPSweepGenerator::PieceOfSweepResult_t& oPiece) {
  oPiece = ioPiece.sweep.BuildPiece(/*withTree=*/false);
  if (!oPiece.polyhedron) PrintLine(ioPiece.builder, "::RunInternalOnSegment : empty sweep ...");
  oPiece.boundingPlanes = ioPiece.sweep.GetBoundingPlanes(ioPiece.isReversed);
  if (oPiece.polyhedron) PutLastingFacesFirst(*oPiece.polyhedron, ioPiece.move, ioPiece.axis);
}

}  // namespace

void BuildDeferred(std::span<DeferredPiece> ioPieces, ZylQevBSPSweepGenerator::SweepResult_t& ioResult,
                   std::string& ioLines) {
  std::string lines;
  std::size_t copied = 0;
  for (DeferredPiece& piece : ioPieces) {
    // With offsets 10 and 25, this copies characters 0 to 9 before the first piece's lines and 10
    // to 24 before the second's; the rest follows after the loop.
    lines.append(ioLines, copied, piece.lineOffset - copied);
    copied = piece.lineOffset;
    const CapturedLines capture(lines);
    Build(piece, ioResult.pieces[piece.index]);
  }
  lines.append(ioLines, copied);
  ioLines = std::move(lines);
  if (ioResult.pieces.size() == 1) ioResult.boundingPlanes = ioResult.pieces.front().boundingPlanes;
}

}  // namespace zyl
