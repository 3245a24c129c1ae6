#pragma once
#include "core/date_time.h"
#include "model/data_series.h"
