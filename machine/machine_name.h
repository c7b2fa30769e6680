// The machine's display name: in the description the host reads, and the title and
// first line of its About window.
#pragma once

inline constexpr char kMachineName[] = "Velkor Sorvane";
