// SPDX-License-Identifier: GPL-3.0-or-later
// What a probe found on a port, in one line: the window's Russian and the tools' English.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/port_probe.h"
#include "text/words.h"

namespace tavik {

// "panel: KR4xx, 3 s, 5 screens of 8 lines — Ua Ub Uc", "silent: no answer within 1.0 s", …
std::string DescribeProbe(const ProbeResult& result, std::uint32_t waitMs, Language language);

// The status as scripts read it: "panel", "silent", "not-a-panel", "held", "failed",
// "interrupted".
std::string_view ProbeStatusName(ProbeResult::Status status);

// The converter a read would choose for the reply, by name; nullopt for a family none has.
std::optional<std::string_view> ProbedConverter(const ReadReply& reply);

// The first screen's parameter names as the panel shows them, UTF-8, its empty lines left out.
std::vector<std::string> FirstScreenNames(const ReadReply& reply);

}  // namespace tavik
