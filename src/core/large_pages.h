#pragma once
// Memory hint for big blocks that are filled once from start to end.
#include <cstddef>

namespace ws {

// Asks for 2 MiB pages for a block of many megabytes: one page fault per 2 MiB instead of one per
// 4 KiB, which was a fifth of the time of filling such a block. Only a hint; small blocks are left alone.
void AdviseLargePages(void* p, size_t bytes);

} // namespace ws
