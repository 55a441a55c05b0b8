// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's trace entries: frames as they crossed the line, worded as tavik-cli words them.
#include "programs/panel/panel_trace.h"

#include <cstdio>
#include <span>
#include <utility>

#include "protocol/frame.h"
#include "protocol/frame_description.h"
#include "text/byte_count.h"

namespace tavik::panel {

namespace {

// The panel's trace is only ever printed in English: that stands for both of an entry's texts.
TraceText English(std::string text) {
  return {text, text};
}

}  // namespace

PanelTrace::PanelTrace(bool on) {
  if (on)
    log_.onEntry = [](const TraceEntry& entry) {
      std::fprintf(stderr, "%s\n", FormatTraceEntry(entry, Language::kEnglish).c_str());
    };
}

void PanelTrace::Received(const Frame& frame) {
  const Bytes bytes = BuildFrame(frame.function, frame.payload);  // as it crossed: its CRC held
  log_.Received(bytes, English(DescribeSentFrame(bytes, Language::kEnglish)));
}

void PanelTrace::Sent(const Bytes& bytes, std::size_t noise) {
  const std::span<const std::uint8_t> answer = std::span(bytes).subspan(noise);
  const std::string reply = DescribeReply(answer, Language::kEnglish);
  log_.Sent(bytes, English(noise > 0 ? ByteCount(noise) + " of line noise, then " + reply : reply));
}

void PanelTrace::Event(std::string text) {
  log_.Event(English(std::move(text)));
}

}  // namespace tavik::panel
