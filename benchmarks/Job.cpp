/*
 * Turns a job file into a scenario, a stock initializer and tool settings in one pass over its
 * lines. A reader keeps the current tool and the open path as state: points gather until a line
 * with another keyword, or the end of the file, closes the path and makes a trajectory tied to the
 * tool. A mesh named as stock is read through the same line loop with its own keywords. Faults met
 * while a line is handled carry only a reason; the loop adds file and line number.
 */
#include "Job.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zyl::Adopt;
using zyl::MakeRef;
using zyl::Ref;
using Words = std::span<const std::string>;

/// A fault of the line being read.
struct BadLine {
  std::string reason;
};

void Require(bool condition, const std::string& reason) {
  if (!condition) throw BadLine{reason};
}

template <class Number>
Number Parse(const std::string& word) {
  Number number{};
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, number);
  // `from_chars` stops at the first character that it cannot use, so "12mm" fails the test against
  // `end`, as does "1.5" read as an int. It accepts "inf" and "nan" for a double, which is why
  // finiteness is tested too.
  Require(error == std::errc() && stop == end && std::isfinite(number), "bad number \"" + word + "\"");
  return number;
}

template <std::size_t kCount, class Number = double>
std::array<Number, kCount> ParseAll(Words words) {
  // Must come before the transform, which writes one number per word into an array of `kCount`.
  Require(words.size() == kCount, "expected " + std::to_string(kCount) + " numbers");
  std::array<Number, kCount> numbers{};
  std::ranges::transform(words, numbers.begin(), Parse<Number>);
  return numbers;
}

/// Hands over the first word and the other words of each line that is neither blank nor a comment.
void ForEachLine(const std::filesystem::path& path, const std::function<void(const std::string&, Words)>& read) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error(path.string() + ": cannot be opened");
  int number = 0;
  for (std::string line; std::getline(file, line);) {
    // Counted before blank lines and comments are skipped, so the number matches the line in the
    // file.
    ++number;
    std::istringstream text(line);
    const std::vector<std::string> words{std::istream_iterator<std::string>(text), {}};
    try {
      // Only a first word that starts with "#" makes a comment: "to 1 2 3 # note" hands over five
      // words, and the point is refused. The span views `words`, which dies with this turn of the
      // loop, so a callback must copy what it keeps.
      if (!words.empty() && !words.front().starts_with('#')) read(words.front(), Words(words).subspan(1));
    } catch (const BadLine& fault) {
      // Only `BadLine` is caught. A fault in a mesh file leaves the inner loop as a
      // `runtime_error` and passes through the job's loop unchanged, so it names the mesh file and
      // its line.
      throw std::runtime_error(path.string() + ":" + std::to_string(number) + ": " + fault.reason);
    }
  }
}

Ref<ZylIPolyMesh> ReadMesh(const std::filesystem::path& path) {
  Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  ForEachLine(path, [&](const std::string& keyword, Words words) {
    int index = 0;
    // Lines with a keyword other than "v" or "f" are passed over without a fault.
    if (keyword == "v") {
      const auto [x, y, z] = ParseAll<3>(words);
      Require(mesh->AddVertex({x, y, z}, index) == kPolyDone, "bad vertex");
    } else if (keyword == "f") {
      const auto [a, b, c] = ParseAll<3, int>(words);
      // Faces count vertices from 1: "f 1 2 3" adds the triangle 0, 1, 2. An index of zero or
      // below is refused before the mesh sees it.
      Require(std::min({a, b, c}) > 0 && mesh->AddTriangle({a - 1, b - 1, c - 1}, index) == kPolyDone, "bad face");
    }
  });
  return mesh;
}

class JobReader {
 public:
  explicit JobReader(std::filesystem::path path) : m_Path(std::move(path)) {
    m_Job.scenario = Adopt(ZylCreateQevScenario());
    m_Job.initializer.scenario = m_Job.scenario.get();
  }

  // Moves the job out, so it is restricted to an expiring reader and runs once.
  Job Read() && {
    ForEachLine(m_Path, [this](const std::string& keyword, Words words) { ReadLine(keyword, words); });
    // The last path has no line after it to close it.
    EndPath();
    if (!m_HasStock) throw std::runtime_error(m_Path.string() + ": there is no stock line");
    return std::move(m_Job);
  }

 private:
  void ReadLine(const std::string& keyword, Words words) {
    // Has to return before `EndPath`, which would cut the path at each point. All other keywords
    // close it, so a "to" after "facets" needs a new "path" line first.
    if (keyword == "to") return ReadPoint(words);
    EndPath();
    if (keyword == "facets") return ReadFacets(words);
    if (keyword == "stock") return ReadStock(words);
    if (keyword == "tool") return BeginTool(words);
    if (keyword == "line" || keyword == "arc") return ReadProfileElement(keyword, words);
    Require(keyword == "path", "unknown keyword \"" + keyword + "\"");
    BeginPath(words);
  }

  void ReadFacets(Words words) {
    const auto [meridians, parallels] = ParseAll<2, int>(words);
    m_Job.settings.SetFixedToolDiscretization(meridians, parallels);
  }

  void ReadStock(Words words) {
    // `exchange` returns the old flag and sets it, so the first stock line passes and the next one
    // fails.
    Require(!std::exchange(m_HasStock, true), "a second stock");
    ZylJuvStockInitializer& initializer = m_Job.initializer;
    if (words.size() == 2 && words[0] == "mesh") {
      // A relative mesh name starts at the job file's folder, not at the working directory; an
      // absolute one replaces that folder.
      const ZylQevTypes::ZylQevSolid solid{._SolidMesh = ReadMesh(m_Path.parent_path() / words[1]),
                                           ._SolidType = ZylQevTypes::QevStockType};
      initializer.stockSolidID = m_Job.scenario->AddNewSolid(solid, /*iCheckStockSolid=*/true);
      return Require(initializer.stockSolidID > 0, "the mesh is not a closed solid that faces outwards");
    }
    Require(!words.empty() && (words[0] == "box" || words[0] == "empty"), "expected box, empty or mesh FILE");
    const auto [x0, y0, z0, x1, y1, z1] = ParseAll<6>(words.subspan(1));
    // Refuses flat boxes and swapped corners alike: 0 0 0 10 10 0 fails on z.
    Require(x0 < x1 && y0 < y1 && z0 < z1, "the box has no volume");
    initializer.box = ZylMathOBB(ZylMathBox({x0, y0, z0}, {x1, y1, z1}));
    initializer.isBoxGiven = true;
    // "box" and "empty" set the same extent and differ only in this flag.
    initializer.isBoxFilled = words[0] == "box";
  }

  void BeginTool(Words words) {
    Require(words.empty(), "nothing may follow \"tool\"");
    // A former tool that no path used is dropped here without having entered the scenario.
    m_Tool = Adopt(ZylCreateQevAnalyticalTool({0, 0}));
    m_ToolID = 0;
  }

  void ReadProfileElement(const std::string& keyword, Words words) {
    // The profile is closed once a path has handed the tool to the scenario.
    Require(m_Tool && m_ToolID == 0, "a profile element must follow \"tool\"");
    if (keyword == "line") {
      const auto [x, y] = ParseAll<2>(words);
      m_Tool->AddLineElem({x, y});
    } else {
      const auto [x, y, degrees] = ParseAll<3>(words);
      m_Tool->AddArcElem({x, y}, degrees * ZylPI / 180);
    }
  }

  void BeginPath(Words words) {
    Require(words.size() == 1 && (words[0] == "mill" || words[0] == "deposit"), "expected mill or deposit");
    Require(m_Tool != nullptr, "a path needs a tool");
    // The first path adds the tool; later paths reuse its ID until the next "tool" line.
    if (m_ToolID == 0) m_ToolID = m_Job.scenario->AddTool(m_Tool.get());
    m_Mode = words[0];
  }

  void ReadPoint(Words words) {
    Require(!m_Mode.empty(), "a point must follow \"path\"");
    if (words.size() == 6) {
      // The axis is taken from the last three words first, then the span shrinks to the point. "to
      // 1 2 3 0 0 2" stores the axis (0, 0, 1) and the point (1, 2, 3).
      const auto [x, y, z] = ParseAll<3>(words.subspan(3));
      m_Axes.push_back(ZylMathVector{x, y, z}.Normalized());
      words = words.first(3);
    }
    const auto [x, y, z] = ParseAll<3>(words);
    m_Points.push_back({x, y, z});
    // Tested after both lists have grown, so a mix is caught in either order: the second point
    // then meets one axis against two points.
    Require(m_Axes.empty() || m_Axes.size() == m_Points.size(), "all points of a path have an axis, or none has");
  }

  Ref<ZylJuvTrajectory> MakeTrajectory() const {
    constexpr bool kDuplicated = false;
    if (m_Mode == "mill") {
      if (m_Axes.empty()) return MakeRef<ZylQevTrajectory3X>(m_Points, kDuplicated);
      return MakeRef<ZylQevTrajectory5X>(m_Points, m_Axes, kDuplicated);
    }
    if (m_Axes.empty()) return MakeRef<ZylWoxDEDTrajectory3X>(m_Points, kDuplicated);
    return MakeRef<ZylWoxDEDTrajectory5X>(m_Points, m_Axes, kDuplicated);
  }

  void EndPath() {
    // Runs even when no path is open. A path of one point has no move and is dropped; five points
    // count as four moves.
    if (m_Points.size() > 1) {
      const int id = m_Job.scenario->AddTrajectory(MakeTrajectory().get());
      Require(m_Job.scenario->AssociateTrajectoryWithTool(id, m_ToolID) == zyl::kSuccess, "the path was refused");
      m_Job.nbMoves += static_cast<int>(m_Points.size()) - 1;
    }
    m_Mode.clear();
    m_Points.clear();
    m_Axes.clear();
  }

  std::filesystem::path m_Path;
  Job m_Job;
  bool m_HasStock = false;
  Ref<ZylQevAnalyticalTool> m_Tool;
  int m_ToolID = 0;    ///< 0 until the tool's first path.
  std::string m_Mode;  ///< Empty outside a path.
  std::vector<ZylMathPoint> m_Points;
  // Either empty or as long as `m_Points` once a point has been read.
  std::vector<ZylMathVector> m_Axes;
};

}  // namespace

Job ReadJob(const std::filesystem::path& path) { return JobReader(path).Read(); }
