#pragma once

#include <zyl/geometry/ZylQevBase.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/system/Export.h>
#include <zyl/stock/ZylJuvStockInitializer.h>
#include <zyl/stock/ZylQevMeshExporterSettings.h>
#include <zyl/stock/ZylQevMoveToolSettings.h>
#include <zyl/tree/check/ZylJuvMassProperties.h>

class ZylQevBSPVisuCallback;
class ZylQevPerfo;

/// The simulated workpiece. A stock takes no lock: call one operation at a time, from any thread. Its parallel work is
/// over when the call returns, and different stocks may work side by side.
class ZYL_API ZylJuvStock : public ZylQevBase {
 public:
  enum Representation { kBSPTree = 1 };

  virtual Representation GetRepresentation() const = 0;

  /// Makes the material that of the solid or box, and keeps a reference on the scenario, which should be complete. The
  /// move index stays as it is. A box or coordinate that is not usable answers `kInvalidArgument` and changes nothing;
  /// after any other failure the stock refuses to move.
  virtual ZylQevErrorTypes InitializeStock(const ZylJuvStockInitializer& iInit) = 0;

  /// Mills and deposits from the current move index to the settings' target, which becomes the index. A lower target
  /// only rewinds the index. After a failure or an interruption the index is that of the last point reached.
  virtual ZylQevErrorTypes MoveTool(ZylQevMoveToolSettings& ioSettings) = 0;

  /// Appends the boundary of the material to the settings' mesh, as triangles that face outwards.
  virtual ZylQevErrorTypes ExportAsMesh(const ZylQevMeshExporterSettings& iSettings) = 0;

  /// The volume and the centroid of the material.
  virtual ZylQevErrorTypes ComputeMassProperties(ZylJuvMassProperties& oProps) = 0;

  /// Answers `kNotSupported`: a tree keeps no history.
  virtual ZylQevErrorTypes UndoMoves() = 0;

  /// The global index of the trajectory point that the tools have reached.
  virtual unsigned GetCurrentMoveIndex() const = 0;

  /// Both are borrowed until they are replaced or the stock is gone, and may be null. `InitializeStock` replaces the
  /// callback.
  virtual void SetPerfoSpy(ZylQevPerfo* iSpy) = 0;
  virtual void SetCallback(ZylQevBSPVisuCallback* iCallback) = 0;

  /// Does nothing: every move is applied before `MoveTool` returns.
  virtual void Flush() = 0;
};

/// A new stock without material, which the caller releases, or null when memory runs out.
ZYL_API ZylJuvStock* ZylCreateBSPStock();
