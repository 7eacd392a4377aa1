/*
 * Keeps a tool's profile as a chain in which each element owns the next. A line stores its end and
 * an arc its centre and angle, so positions come from walking the chain from m_Start with StepsOf.
 * Link appends an element and keeps m_End, m_Last and m_NbElems in step with the chain. Methods
 * that edit the profile take their steps first, then empty the chain with Unlink, change or drop
 * elements, and put the rest back with Link or Relink. The box m_Box is kept apart from this:
 * linking does not grow it, so whoever adds geometry must.
 */
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <source_location>
#include <tuple>
#include <utility>

#include "platform/system/Messages.h"
#include "tool/Profile.h"

using namespace zyl;

namespace {

// Matches by address, so an equal element of another tool is not found, nor is a null one. Each
// call walks the whole profile anew.
std::optional<ProfileStep> FindStep(const ZylQevAnalyticalToolImpl& tool, const ProfileElem* element) {
  const std::vector<ProfileStep> steps = StepsOf(tool);
  const auto found = std::ranges::find(steps, element, &ProfileStep::elem);
  return found == steps.end() ? std::nullopt : std::optional(*found);
}

/// Where the run of colinear lines that begins at `first` ends; right after `first` when there is no run.
std::size_t EndOfColinearRun(ProfileSteps steps, std::size_t first, double tolerance) {
  if (steps[first].IsArc()) return first + 1;
  std::size_t next = first + 1;
  for (; next < steps.size() && steps[next].IsLine(); ++next) {
    // Measured from the start of the whole run rather than from the previous line, so that small
    // bends cannot add up unnoticed.
    const ZylMathVector2D run = steps[next].start - steps[first].start;
    // The flat at a drill's tip is so short that the cross product cannot tell it from the cone.
    const bool leavesTipFlat = first == 0 && std::abs(run.y) <= kCleaningTolerance && !steps[next].IsFlat();
    // The cross product grows with both lengths, so the tolerance is an area and not an angle: a
    // run of (10,0) and a chord of (5,0.001) give 10*0.001 = 0.01.
    const bool isColinear = std::abs(Cross(run, steps[next].Chord())) < tolerance;
    if (leavesTipFlat || !isColinear) break;
  }
  return next;
}

// Moves only what the element stores. Its start is the end of the element before it, so the shape
// survives only if that end moves by the same shift.
void Shift(ProfileElem& element, const ZylMathVector2D& shift) {
  if (element.GetType() == ProfileElem::kArc) {
    auto& arc = static_cast<ProfileArc&>(element);
    arc.SetCenter(arc.GetCenter() + shift);
  } else {
    auto& line = static_cast<ProfileLine&>(element);
    line.SetEndPoint(line.GetEndPoint() + shift);
  }
}

}  // namespace

ZylQevAnalyticalToolImpl::ZylQevAnalyticalToolImpl(const ZylMathPoint2D& iStart)
    : m_Start(iStart), m_End(iStart), m_Box(iStart, iStart) {}

// The centre lies iBallRadius above the start: from (0,0) with radius 5, the quarter arc turns
// about (0,5) and ends at (5,5). The box takes in just that end, where AddArcElem would take in
// the full circle.
ZylQevAnalyticalToolImpl::ZylQevAnalyticalToolImpl(const ZylMathPoint2D& iStart, double iBallRadius)
    : ZylQevAnalyticalToolImpl(iStart) {
  Link(std::make_unique<ProfileArc>(iStart + ZylMathVector2D{0, iBallRadius}, ZylPIBY2));
  m_Box.AddInside(iStart + ZylMathVector2D{iBallRadius, iBallRadius});
}

// The box is copied on its own because Link leaves it alone. m_Type is not handed over, so the
// copy recognises its shape for itself.
Ref<ZylQevAnalyticalToolImpl> ZylQevAnalyticalToolImpl::Clone() const {
  auto copy = MakeRef<ZylQevAnalyticalToolImpl>(m_Start);
  for (const ProfileStep& step : StepsOf(*this)) copy->Link(CopyOf(*step.elem));
  copy->m_Box = m_Box;
  copy->m_HollowSpec = m_HollowSpec;
  copy->SetInkColor(GetInkColor());
  return copy;
}

double ZylQevAnalyticalToolImpl::GetHeigh() const { return HeightOf(m_Box); }

ZylMathBox ZylQevAnalyticalToolImpl::GetBoundingBox() const { return BoxAroundRevolution(m_Box, m_Box.GetHigh().x); }

void ZylQevAnalyticalToolImpl::Dump(std::ostream* ioStream) const {
  if (!ioStream) return;
  *ioStream << "----ZylQevAnalyticalToolImpl Dump -----\nPlease #define MODE_BLA_BLA in :"
            << std::source_location::current().file_name() << '\n';
}

void ZylQevAnalyticalToolImpl::AddLineElem(const ZylMathPoint2D& iEnd, bool iIsCutting, int iTag) {
  const ProfileLine line(iEnd, iIsCutting, iTag);
  AddLineElem(&line);
}

void ZylQevAnalyticalToolImpl::AddArcElem(const ZylMathPoint2D& iCenter, double iAngle, bool iIsCutting, int iTag) {
  const ProfileArc arc(iCenter, iAngle, iIsCutting, iTag);
  AddArcElem(&arc);
}

// Stores a copy, so the caller keeps its element; null is ignored. The box is grown after Link,
// which has by then moved m_End to the end of the new line.
void ZylQevAnalyticalToolImpl::AddLineElem(const ZylProfileLineElem* iLine) {
  if (!iLine) return;
  Link(CopyOf(*iLine));
  m_Box.AddInside(m_End);
}

void ZylQevAnalyticalToolImpl::AddArcElem(const ZylProfileArcElem* iArc) {
  if (!iArc) return;
  Link(CopyOf(*iArc));
  ZylMathBox2D circle(iArc->GetCenter(), iArc->GetCenter());
  // The arc's end lies on its circle, so the radius can be read from m_End once Link has run. The
  // box takes in the whole circle, even for a short arc: centre (0,5) and end (5,5) add x from -5
  // to 5 and y from 0 to 10.
  circle.Inflate(m_End.DistanceTo(iArc->GetCenter()));
  m_Box.AddInside(circle);
}

// Takes ownership of iElem and its successors, and gives up the former elements that are not among
// them without deleting them. Passing the current first element only brings m_End and m_Last up to
// date with the chain.
void ZylQevAnalyticalToolImpl::SetFirstElem(ZylProfile2DElem* iElem) {
  const int nbElems = m_NbElems;
  if (iElem != m_First.get()) {
    // An element of the former chain goes to the tool with all that follow it: the caller keeps only what precedes it.
    for (ZylProfile2DElem* element = m_First.get(); element; element = element->GetNext()) {
      if (element->GetNext() == iElem) {
        // SetNext hands back the successor it replaces. It is released because m_First is about to
        // own it; otherwise it would be destroyed here.
        std::ignore = element->SetNext(nullptr).release();
        break;
      }
    }
    std::ignore = m_First.release();
    m_First.reset(iElem);
  }
  Relink(Unlink());
  // Relink has counted the elements afresh; the count from before the call is put back.
  m_NbElems = nbElems;
}

ZylMathPoint2D ZylQevAnalyticalToolImpl::GetElemStartPoint(const ZylProfile2DElem* iElem) const {
  const auto step = FindStep(*this, iElem);
  return step ? step->start : ZylMathPoint2D{};
}

ZylMathPoint2D ZylQevAnalyticalToolImpl::GetEndPointOfElem(const ZylProfile2DElem* iElem) const {
  const auto step = FindStep(*this, iElem);
  return step ? step->end : ZylMathPoint2D{};
}

void ZylQevAnalyticalToolImpl::GetStartAndEndPointForLineElem(const ZylProfileLineElem* iLine, ZylMathPoint2D& oStart,
                                                              ZylMathPoint2D& oEnd) const {
  oStart = GetElemStartPoint(iLine);
  oEnd = GetEndPointOfElem(iLine);
}

// Works for an element outside any tool, since the caller supplies the start that a chain would
// give.
ZylMathPoint2D ZylQevAnalyticalToolImpl::GetEndPointOfElem(const ZylProfile2DElem* iElem,
                                                           const ZylMathPoint2D& iStart) {
  return iElem ? ProfileStep(*iElem, iStart).end : ZylMathPoint2D{};
}

ZylMathVector2D ZylQevAnalyticalToolImpl::GetTangentVectorAtStart(const ZylProfile2DElem* iElem,
                                                                  const ZylMathPoint2D& iStart) {
  if (iElem) return ProfileStep(*iElem, iStart).StartTangent();
  return FailPlainly(ZylMathVector2D{}, "ZylQevAnalyticalToolImpl::GetTangentVectorAtStart : no iProfileElem!!!");
}

ZylMathVector2D ZylQevAnalyticalToolImpl::GetTangentVectorAtEnd(const ZylProfile2DElem* iElem,
                                                                const ZylMathPoint2D& iStart) {
  if (iElem) return ProfileStep(*iElem, iStart).EndTangent();
  return FailPlainly(ZylMathVector2D{}, "ZylQevAnalyticalToolImpl::GetTangentVectorAtEnd : no iProfileElem!!!");
}

// Runs once per object: later calls return at once, whatever their tolerance. The steps are read
// before Unlink empties the chain, and the two lists share their indices. A dropped element leaves
// a null slot that Relink skips.
void ZylQevAnalyticalToolImpl::CleanProfile(float iTolerance) {
  if (std::exchange(m_IsCleaned, true)) return;
  const std::vector<ProfileStep> steps = StepsOf(*this);
  auto elements = Unlink();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].Chord().Norm() < iTolerance) elements[i].reset();
  }
  Relink(std::move(elements));
}

void ZylQevAnalyticalToolImpl::RemoveColinearSegment(float iTolerance) {
  CleanProfile(kCleaningTolerance);
  const std::vector<ProfileStep> steps = StepsOf(*this);
  auto elements = Unlink();
  for (std::size_t first = 0, next = 0; first < steps.size(); first = next) {
    next = EndOfColinearRun(steps, first, iTolerance);
    // A run becomes one fresh line to the end of its last member, with the default cutting flag
    // and tag: (0,0), (0,5), (0,12) becomes (0,0), (0,12). A lone element is kept as it is.
    Link(next == first + 1 ? std::move(elements[first]) : std::make_unique<ProfileLine>(steps[next - 1].end));
  }
}

// Widens the profile and joins it to the axis again at both ends. With a distance of 2, (0,0),
// (5,0), (5,20) becomes (0,0), (2,0), (7,0), (7,20), (0,20). The first line is linked before the
// shifted elements because they take their start from its end.
void ZylQevAnalyticalToolImpl::OffsetProfile(double iDistance) {
  if (!m_First) return;
  const double top = StepsOf(*this).back().end.y;
  const ZylMathVector2D shift{iDistance, 0};
  auto elements = Unlink();
  for (const auto& element : elements) Shift(*element, shift);
  Link(std::make_unique<ProfileLine>(ZylMathPoint2D{iDistance, m_Start.y}));
  Relink(std::move(elements));
  Link(std::make_unique<ProfileLine>(ZylMathPoint2D{0, top}));
  m_Box.AddInside(m_Box.GetHigh() + shift);
}

// Needs a non-null element. Its end is worked out from the old m_End, which is its start, and its
// address is taken before ownership moves into the chain.
void ZylQevAnalyticalToolImpl::Link(std::unique_ptr<ZylProfile2DElem> iElem) {
  m_End = ProfileStep(*iElem, m_End).end;
  ProfileElem* const previous = std::exchange(m_Last, iElem.get());
  if (previous) {
    previous->SetNext(std::move(iElem));
  } else {
    m_First = std::move(iElem);
  }
  ++m_NbElems;
}

void ZylQevAnalyticalToolImpl::Relink(std::vector<std::unique_ptr<ZylProfile2DElem>> iElems) {
  for (auto& element : iElems) {
    if (element) Link(std::move(element));
  }
}

// Hands over all elements in order, each cut from its successor, and rewinds the state so that the
// next Link starts again from m_Start. m_Box keeps its extent.
std::vector<std::unique_ptr<ProfileElem>> ZylQevAnalyticalToolImpl::Unlink() {
  std::vector<std::unique_ptr<ProfileElem>> elements;
  while (m_First) m_First = elements.emplace_back(std::move(m_First))->SetNext(nullptr);
  m_Last = nullptr;
  m_End = m_Start;
  m_NbElems = 0;
  return elements;
}
