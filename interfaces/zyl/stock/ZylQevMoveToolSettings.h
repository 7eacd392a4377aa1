#pragma once

#include <cstdint>
#include <limits>

#include <zyl/stock/ZylJuvCollisionCallback.h>

class ZylJuvTool;

/// How far a stock moves its tools and how finely it facets them. A host derives from it to follow or stop the run; the
/// hooks are called on the thread that moves the stock.
class ZylQevMoveToolSettings {
 public:
  enum ToolDiscretizationMode : std::int32_t { kFixedNumbers = 0, kChordalTolerance = 1 };

  virtual ~ZylQevMoveToolSettings() = default;

  /// Asked before each trajectory; true ends the run, with success.
  virtual bool IsInterrupted() { return false; }
  /// Told the first tool of a run, and each one that replaces it.
  virtual void OnToolChange(ZylJuvTool* /*iTool*/) {}
  /// Told after each elementary move the global index at which its first interval ends.
  virtual void OnProgress(int /*iIndex*/) {}

  /// At least 3 facets around the axis, and this many to a full circle of the profile. A stock facets a tool when it
  /// changes to it, so a new setting waits for the next tool change.
  void SetFixedToolDiscretization(int iNbMeridians, int iNbParallels) {
    m_Mode = kFixedNumbers;
    m_NbMeridians = iNbMeridians;
    m_NbParallels = iNbParallels;
  }
  /// As many facets as it takes to stay within this positive distance of the tool.
  void SetChordalToolDiscretization(double iTolerance) {
    m_Mode = kChordalTolerance;
    m_Tolerance = iTolerance;
  }

  ToolDiscretizationMode GetToolDiscretizationMode() const { return m_Mode; }
  double GetToolDiscretizationTol() const { return m_Tolerance; }
  int GetToolDscretizationFixedNbParallels() const { return m_NbParallels; }
  int GetToolDscretizationFixedNbMeridians() const { return m_NbMeridians; }

  /// Borrowed. Giving one turns the machine check on.
  ZylJuvCollisionCallback* collisionCallback = nullptr;
  /// Tests the head against the material after every move. Each trajectory then needs its machine trajectory.
  bool machineCheck = false;
  /// The global index to reach. Anything beyond the scenario's end stands for that end.
  int targetIndex = std::numeric_limits<int>::max();

 private:
  ToolDiscretizationMode m_Mode = kFixedNumbers;
  double m_Tolerance = 0.05;
  int m_NbMeridians = 16;
  int m_NbParallels = 20;
};
