// ZylQevBSPTree::Dump.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <zyl/tree/ZylQevBSPTree.h>

#include "platform/system/Messages.h"

using namespace zyl;

namespace {

/// From here on the widths of the first levels pass 32 bits.
constexpr std::uint32_t kTooDeepToDraw = 30;
/// Every line is as wide as the bottom level, whose slots double with each level: a drawing of a few levels more than
/// this would flood the host's console.
constexpr std::size_t kLargestDrawing = std::size_t{1} << 22;
constexpr std::size_t kHalfBottomSlot = 6;
constexpr std::size_t kLabelWidth = 8;
constexpr std::string_view kEllipsis = "..";

/// The nodes of one level by their slot. A level has twice the slots of the one above, most of them empty.
using Level = std::map<std::size_t, const ZylQevBSPTreeNode*>;

/// A slot is a margin, an arm, a label, an arm and a margin; the arms reach out to the children's slots.
struct SlotWidths {
  explicit SlotWidths(std::uint32_t levelsBelow) {
    const std::size_t halfSlot = kHalfBottomSlot << levelsBelow;
    margin = levelsBelow > 0 ? halfSlot / 2 : halfSlot - kLabelWidth / 2;
    arm = halfSlot - kLabelWidth / 2 - margin;
  }

  std::size_t margin;
  std::size_t arm;
};

/// Writes piece by piece, since the lines of a deep tree are far too long to be held.
void Write(std::string_view text) { ZylHuxOutput::GetOut() << text; }

void Repeat(char character, std::size_t count) {
  constexpr std::size_t kPiece = 1 << 16;
  for (; count > kPiece; count -= kPiece) Write(std::string(kPiece, character));
  Write(std::string(count, character));
}

std::string LabelOf(const ZylQevBSPTreeNode* node) {
  if (!node) return "";
  if (node->GetPlane()) return " P " + std::to_string(reinterpret_cast<std::uintptr_t>(node->GetPlane()));
  if (node->GetMatterSide() == MatterSide::kIn) return "  IN";
  return node->GetMatterSide() == MatterSide::kOut ? "  OUT" : "NO Plane";
}

void DrawLabel(const ZylQevBSPTreeNode* node, const SlotWidths& widths) {
  std::string label = LabelOf(node);
  if (label.size() > kLabelWidth) label.replace(kLabelWidth - kEllipsis.size(), std::string::npos, kEllipsis);
  label.resize(kLabelWidth, ' ');

  const bool isCell =
      !node ||
      (!node->GetPlane() && (node->GetMatterSide() == MatterSide::kIn || node->GetMatterSide() == MatterSide::kOut));
  Repeat(' ', widths.margin);
  Repeat(isCell ? ' ' : '_', widths.arm);
  Write(label);
  Repeat(isCell ? ' ' : '_', widths.arm);
  Repeat(' ', widths.margin);
}

void DrawBranches(const ZylQevBSPTreeNode* node, const SlotWidths& widths) {
  Repeat(' ', widths.margin - 1);
  Write(node && node->GetLeftChild() ? "/" : " ");
  Repeat(' ', 2 * widths.arm + kLabelWidth);
  if (node && node->GetRightChild()) Write("\\");
  Repeat(' ', widths.margin);
}

/// The characters of the drawing of a tree of that depth: two lines for each level, each as wide as all the slots of
/// the bottom level.
std::size_t DrawingSize(std::uint32_t depth) {
  const std::size_t lineWidth = (2 * kHalfBottomSlot << depth) + 1;
  return 2 * (std::size_t{depth} + 1) * lineWidth;
}

Level LevelBelow(const Level& level) {
  Level below;
  for (const auto& [slot, node] : level) {
    if (node->GetLeftChild()) below[2 * slot] = node->GetLeftChild();
    if (node->GetRightChild()) below[2 * slot + 1] = node->GetRightChild();
  }
  return below;
}

}  // namespace

void ZylQevBSPTree::Dump() const {
  if (!m_Root) return PrintLine("Empty tree !");
  const std::uint32_t depth = GetDepth();
  if (depth >= kTooDeepToDraw || DrawingSize(depth) > kLargestDrawing)
    return PrintLine("@@@@ Max depth = ", depth, " --> too big to print :-(");

  Level level{{0, m_Root.get()}};
  for (std::uint32_t row = 0; row <= depth; ++row, level = LevelBelow(level)) {
    const SlotWidths widths(depth - row);
    for (const auto draw : {DrawLabel, DrawBranches}) {
      for (std::size_t slot = 0; slot < std::size_t{1} << row; ++slot) {
        draw(level.contains(slot) ? level.at(slot) : nullptr, widths);
      }
      Write("\n");
    }
  }
}
