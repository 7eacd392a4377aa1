// Runs one job file through the exported interface and prints its figures as JSON. See README.md.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#endif

#include "Job.h"

namespace {

struct Options {
  std::string job;
  int step = 0;       ///< 0 for a single call.
  int countFrom = 0;  ///< The moves before this index are made in a call of their own, before callgrind counts.
  std::string obj;
  bool exports = true;     ///< Off for a profile of the moves alone.
  bool callTimes = false;  ///< Each call's seconds on standard error, to see whether a move's cost grows.
  bool lineTimes = false;  ///< The library's lines on standard error, each after the seconds since the job began.
  /// Exports of the closed stock after the first, each timed on standard error: a loop to profile an export's fixed
  /// cost. They close nothing more, but search, number and draw the same boundary.
  int exportsAgain = 0;
};

Options ReadOptions(std::span<char*> arguments) {
  Options options;
  bool isValid = true;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view word = arguments[i];
    if (word == "--step" && i + 1 < arguments.size()) {
      isValid &= (std::istringstream(arguments[++i]) >> options.step) && options.step > 0;
    } else if (word == "--count-from" && i + 1 < arguments.size()) {
      isValid &= (std::istringstream(arguments[++i]) >> options.countFrom) && options.countFrom > 0;
    } else if (word == "--obj" && i + 1 < arguments.size()) {
      options.obj = arguments[++i];
    } else if (word == "--no-export") {
      options.exports = false;
    } else if (word == "--export-again" && i + 1 < arguments.size()) {
      isValid &= (std::istringstream(arguments[++i]) >> options.exportsAgain) && options.exportsAgain > 0;
    } else if (word == "--call-times") {
      options.callTimes = true;
    } else if (word == "--line-times") {
      options.lineTimes = true;
    } else {
      isValid &= options.job.empty() && !word.starts_with("--");
      options.job = word;
    }
  }
  if (!isValid || options.job.empty())
    throw std::runtime_error(
        "usage: bench JOB [--step N] [--count-from N] [--obj FILE] [--no-export] [--call-times] [--line-times] "
        "[--export-again N]");
  return options;
}

/// Stands in for the library's console: passes its error lines on to standard error, and counts them. With
/// `isStamping` it passes on every line, after the seconds since it began, which time the steps within a call.
class ErrorLines : std::streambuf {
 public:
  explicit ErrorLines(bool isStamping) : m_IsStamping(isStamping) { ZylHuxOutput::SetStream(&m_Stream); }
  ~ErrorLines() override { ZylHuxOutput::SetStream(nullptr); }

  int Count() const { return m_Count; }

 private:
  // The console writes each line in one piece.
  std::streamsize xsputn(const char* letters, std::streamsize size) override {
    const std::string_view line(letters, static_cast<std::size_t>(size));
    const bool isError = line.starts_with("[E] ");
    m_Count += isError ? 1 : 0;
    if (m_IsStamping) {
      const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - m_Start;
      std::cerr << std::fixed << std::setprecision(3) << seconds.count() << ' ' << line << std::defaultfloat;
    } else if (isError) {
      std::cerr << line;
    }
    return size;
  }

  std::ostream m_Stream{this};
  int m_Count = 0;
  bool m_IsStamping;
  std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

void Check(int code, const std::string& operation) {
  if (code != 0) throw std::runtime_error(operation + " answered " + std::to_string(code));
}

template <class Work>
double SecondsOf(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double VolumeOf(ZylJuvStock& stock) {
  ZylJuvMassProperties properties;
  Check(stock.ComputeMassProperties(properties), "ComputeMassProperties");
  return properties.volume;
}

void MoveToEnd(ZylJuvStock& stock, Job& job, const Options& options) {
  const int last = job.scenario->GetNbCuttingPoints() - 1;
  int& target = job.settings.targetIndex = 0;
  if (options.countFrom > 0) {
    target = std::min(options.countFrom, last);
    Check(stock.MoveTool(job.settings), "MoveTool");
    // Under callgrind started with `--instr-atstart=no`, only the moves from here on are counted.
    CALLGRIND_START_INSTRUMENTATION;
  }
  while (target < last) {
    target += options.step > 0 ? std::min(options.step, last - target) : last - target;
    const double seconds = SecondsOf([&] { Check(stock.MoveTool(job.settings), "MoveTool"); });
    if (options.callTimes) std::cerr << "call to " << target << ": " << seconds << " s\n";
  }
}

struct MeshFigures {
  double volume = 0;
  std::size_t nbOpenEdges = 0;
};

MeshFigures Measure(const ZylIPolyMesh& mesh) {
  std::vector<double> xyz;
  std::vector<int> corners;
  Check(mesh.GetArrays(xyz, corners), "GetArrays");
  const auto position = [&](std::size_t vertex) {
    return ZylMathVector{xyz[3 * vertex], xyz[3 * vertex + 1], xyz[3 * vertex + 2]} -
           ZylMathVector{xyz[0], xyz[1], xyz[2]};
  };

  MeshFigures figures;
  std::vector<std::pair<int, int>> forwards;
  std::vector<std::pair<int, int>> backwards;
  forwards.reserve(corners.size() / 2);
  backwards.reserve(corners.size() / 2);
  for (std::size_t i = 0; i < corners.size(); i += 3) {
    const int a = corners[i];
    const int b = corners[i + 1];
    const int c = corners[i + 2];
    figures.volume += Dot(position(a), Cross(position(b), position(c))) / 6;
    for (const auto& [from, to] : {std::pair(a, b), {b, c}, {c, a}}) {
      (from < to ? forwards : backwards).emplace_back(std::minmax(from, to));
    }
  }
  std::ranges::sort(forwards);
  std::ranges::sort(backwards);
  std::vector<std::pair<int, int>> unpaired;
  std::ranges::set_symmetric_difference(forwards, backwards, std::back_inserter(unpaired));
  figures.nbOpenEdges = unpaired.size() - std::ranges::unique(unpaired).size();
  return figures;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void Run(const Options& options) {
  const ErrorLines errors(options.lineTimes);
  Job job = ReadJob(options.job);
  const zyl::Ref<ZylJuvStock> stock = zyl::Adopt(ZylCreateBSPStock());
  const zyl::Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();

  const double initTime = SecondsOf([&] { Check(stock->InitializeStock(job.initializer), "InitializeStock"); });
  const double startVolume = VolumeOf(*stock);
  const double moveTime = SecondsOf([&] { MoveToEnd(*stock, job, options); });
  double volume = 0;
  const double volumeTime = SecondsOf([&] { volume = VolumeOf(*stock); });
  const double movePeak = PeakMegabytes();
  if (!options.exports) {
    std::cout << std::setprecision(4) << R"({"moves": )" << job.nbMoves << R"(, "init_s": )" << initTime
              << R"(, "move_s": )" << moveTime << std::setprecision(17) << R"(, "start_volume": )" << startVolume
              << R"(, "volume": )" << volume << R"(, "error_lines": )" << errors.Count() << std::setprecision(5)
              << R"(, "move_peak_mb": )" << movePeak << "}\n";
    return;
  }
  const double exportTime = SecondsOf([&] { Check(stock->ExportAsMesh({.mesh = mesh.get()}), "ExportAsMesh"); });
  const double exportPeak = PeakMegabytes();
  const MeshFigures figures = Measure(*mesh);
  if (!options.obj.empty()) Check(ObjFile::CreateObjFile(options.obj.c_str(), mesh.get()), "Writing " + options.obj);
  for (int i = 0; i < options.exportsAgain; ++i) {
    const zyl::Ref<ZylIPolyMesh> again = ZylPolyMeshImpl::New();
    std::cerr << "export again: "
              << SecondsOf([&] { Check(stock->ExportAsMesh({.mesh = again.get()}), "ExportAsMesh"); }) << " s\n";
  }

  std::cout << std::setprecision(4) << R"({"moves": )" << job.nbMoves << R"(, "init_s": )" << initTime
            << R"(, "move_s": )" << moveTime << R"(, "volume_s": )" << volumeTime << R"(, "export_s": )" << exportTime
            << std::setprecision(17) << R"(, "start_volume": )" << startVolume << R"(, "volume": )" << volume
            << R"(, "triangles": )" << mesh->GetNbTriangles() << R"(, "mesh_volume": )" << figures.volume
            << R"(, "open_edges": )" << figures.nbOpenEdges << R"(, "error_lines": )" << errors.Count()
            << std::setprecision(5) << R"(, "move_peak_mb": )" << movePeak << R"(, "export_peak_mb": )" << exportPeak
            << R"(, "peak_mb": )" << PeakMegabytes() << "}\n";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Run(ReadOptions({argv, static_cast<std::size_t>(argc)}));
    return EXIT_SUCCESS;
  } catch (const std::exception& failure) {
    std::cerr << failure.what() << '\n';
    return EXIT_FAILURE;
  }
}
