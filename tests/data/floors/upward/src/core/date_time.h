#pragma once
#include "model/signal_point.h"  // a floor below must not see a floor above
