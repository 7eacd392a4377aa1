#pragma once

#include <cstdint>

#include <zyl/geometry/ZylQevBase.h>
#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/system/Export.h>

class ZylMathStream;

/// Anything that travels along a trajectory. In a tool's own frame the trajectory's point is the origin and the tool
/// axis is z. A tool takes no lock.
class ZYL_API ZylJuvTool : public ZylQevBase {
 public:
  enum ManufacturingMode : std::int32_t {
    kMachining,  ///< The tool is a `ZylQevTool`.
    kAdditive,   ///< The tool is a `ZylWoxTool`.
  };

  virtual ManufacturingMode GetManufacturingMode() const = 0;

  /// Writes the tool's record and answers 0, or else a code that is not.
  virtual int Stream(ZylMathStream& ioStream) const = 0;
  /// Reads a record into a new tool and answers 0; a stream that ends too soon answers 1. After a failure
  /// the tool keeps what was read before.
  virtual int UnStream(ZylMathStream& ioStream) = 0;

  /// The extent along the tool axis.
  virtual double GetHeigh() const = 0;
  /// A box around the tool, in its own frame.
  virtual ZylMathBox GetBoundingBox() const = 0;
};
