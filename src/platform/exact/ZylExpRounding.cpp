/*
 * Switches the floating-point rounding mode to upward and restores the previous one on
 * destruction.
 */
#include <zyl/platform/exact/ZylExpRounding.h>

#include "platform/exact/FloatEnvironment.h"

using namespace zyl;

ZylExpRounding::ZylExpRounding() : m_PreviousMode(GetRoundingMode()) { SetRoundingMode(kRoundUpward); }

ZylExpRounding::~ZylExpRounding() { SetRoundingMode(m_PreviousMode); }
