/*
 * Gathers the text of one output statement in a temporary object, whose destructor hands it over
 * in one piece. It then goes to the capture of the calling thread, if there is one, or else to the
 * shared stream under a mutex, so that the lines of several threads do not mix.
 */
#include <zyl/platform/system/ZylHuxOutput.h>

#include <atomic>
#include <iostream>
#include <locale>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

#include "platform/system/CapturedLines.h"

namespace {

constinit std::mutex gMutex;
constinit std::atomic<std::ostream*> gStream{&std::cout};
/// Where this thread's lines go in place of the console, if anywhere.
constinit thread_local std::string* tCapture = nullptr;

bool IsTerminal([[maybe_unused]] const std::ostream* stream) {
#if __has_include(<unistd.h>)
  if (stream == &std::cout) return isatty(STDOUT_FILENO) != 0;
  if (stream == &std::cerr) return isatty(STDERR_FILENO) != 0;
#endif
  return false;
}

const char* EscapeSequence(ZylHuxOutputColor::Color color) {
  switch (color) {
    case ZylHuxOutputColor::kGreen:
      return "\x1b[92m";
    case ZylHuxOutputColor::kRed:
      return "\x1b[91m";
    case ZylHuxOutputColor::kMagenta:
      return "\x1b[95m";
    case ZylHuxOutputColor::kYellow:
      return "\x1b[93m";
    default:
      return "\x1b[0m";
  }
}

}  // namespace

ZylHuxOutput ZylHuxOutput::GetOut() { return {}; }

// Takes the mutex so that a write in progress ends before the stream changes: once this returns,
// `WriteLines` no longer uses the old one. A null stream silences the output.
std::ostream* ZylHuxOutput::SetStream(std::ostream* iStream) {
  const std::lock_guard lock(gMutex);
  return gStream.exchange(iStream);
}

ZylHuxOutput::ZylHuxOutput() { m_Text.imbue(std::locale::classic()); }

ZylHuxOutput::~ZylHuxOutput() { zyl::WriteLines(m_Text.view()); }

ZylHuxOutput& ZylHuxOutput::operator<<(ZylHuxOutputColor iColor) {
  // The shared stream decides this even while the thread captures, so captured text already holds
  // the colours that the console will need.
  if (IsTerminal(gStream)) m_Text << EscapeSequence(iColor.text);
  return *this;
}

namespace zyl {

// Captures must end in the reverse order of their start and on the same thread, since each one
// puts back the pointer it found.
CapturedLines::CapturedLines(std::string& oText) : m_Outer(std::exchange(tCapture, &oText)) {}

CapturedLines::~CapturedLines() { tCapture = m_Outer; }

std::size_t CapturedLines::Length() { return tCapture ? tCapture->size() : 0; }

void WriteLines(std::string_view iText) {
  if (tCapture) {
    tCapture->append(iText);
    return;
  }
  const std::lock_guard lock(gMutex);
  if (std::ostream* stream = gStream) *stream << iText << std::flush;
}

}  // namespace zyl
