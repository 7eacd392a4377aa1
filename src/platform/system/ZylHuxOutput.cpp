#include <zyl/platform/system/ZylHuxOutput.h>

#include <atomic>
#include <iostream>
#include <locale>
#include <mutex>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace {

constinit std::mutex gMutex;
constinit std::atomic<std::ostream*> gStream{&std::cout};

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

std::ostream* ZylHuxOutput::SetStream(std::ostream* iStream) {
  const std::lock_guard lock(gMutex);
  return gStream.exchange(iStream);
}

ZylHuxOutput::ZylHuxOutput() { m_Text.imbue(std::locale::classic()); }

ZylHuxOutput::~ZylHuxOutput() {
  const std::lock_guard lock(gMutex);
  if (std::ostream* stream = gStream) *stream << m_Text.view() << std::flush;
}

ZylHuxOutput& ZylHuxOutput::operator<<(ZylHuxOutputColor iColor) {
  if (IsTerminal(gStream)) m_Text << EscapeSequence(iColor.text);
  return *this;
}
