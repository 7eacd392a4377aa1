#pragma once

#include <filesystem>
#include <stdexcept>

#include <zyl/ZylQevworksUtilities.h>

/// A simulation read from a job file, whose lines README.md in this folder describes.
struct Job {
  zyl::Ref<ZylQevScenario> scenario;
  ZylJuvStockInitializer initializer;
  ZylQevMoveToolSettings settings;
  int nbMoves = 0;
};

/// Throws `std::runtime_error`, with the file and the line, for a job that cannot be read.
Job ReadJob(const std::filesystem::path& path);
