// SPDX-License-Identifier: GPL-3.0-or-later
#include "transports/network/setting_replies.h"

#include "transports/network/network_words.h"

namespace tavik {

namespace {

// Holds a server's replies against the settings asked for. Take keeps the latest value for each
// setting, as the raw number received, and Code turns the enumerators into numbers to compare
// with. InForce and SetOtherwise read the same fields but treat silence differently: an unanswered
// setting is refused to the first and no complaint to the second.
template <typename Enum>
constexpr std::uint32_t Code(Enum value) {
  return static_cast<std::uint32_t>(value);
}

}  // namespace

void SettingReplies::Take(const ComPortReply& reply) {
  switch (reply.command) {
    case ComPortCommand::kSetBaudRate:
      baud_ = reply.value;
      break;
    case ComPortCommand::kSetDataSize:
      dataSize_ = reply.value;
      break;
    case ComPortCommand::kSetParity:
      parity_ = reply.value;
      break;
    case ComPortCommand::kSetStopSize:
      stopSize_ = reply.value;
      break;
    // DTR and RTS share this command and are told apart by the value; another control value
    // changes neither.
    case ComPortCommand::kSetControl:
      if (reply.value == Code(ComPortControl::kDtrOn) ||
          reply.value == Code(ComPortControl::kDtrOff))
        dtr_ = reply.value == Code(ComPortControl::kDtrOn);
      else if (reply.value == Code(ComPortControl::kRtsOn) ||
               reply.value == Code(ComPortControl::kRtsOff))
        rts_ = reply.value == Code(ComPortControl::kRtsOn);
      break;
    case ComPortCommand::kPurgeData:
      ++purges_;
      break;
    default:
      break;
  }
}

LineSettings SettingReplies::InForce() const {
  LineSettings settings;
  // An empty optional equals no number, so a missing answer and an answer of 9600 both give 0.
  settings.baud = baud_ == kAskedBaud ? kAskedBaud : 0;
  settings.dataBits = dataSize_ == kAskedDataSize ? kAskedDataSize : 0;
  settings.parity = parity_ == Code(kAskedParity) ? 'E' : '?';
  settings.stopBits = stopSize_ == Code(kAskedStopSize) ? 1 : 0;
  settings.dtr = dtr_.value_or(false);
  settings.rts = rts_.value_or(false);
  return settings;
}

std::vector<std::string> SettingReplies::SetOtherwise() const {
  std::vector<std::string> otherwise;
  // Presence is tested first: an empty optional also differs from kAskedBaud, and reading its
  // value would be undefined.
  if (baud_ && *baud_ != kAskedBaud)
    otherwise.push_back(SetOtherwiseWords(LineSetting::kBaud, *baud_));
  if (dataSize_ && *dataSize_ != kAskedDataSize)
    otherwise.push_back(SetOtherwiseWords(LineSetting::kDataSize, *dataSize_));
  if (parity_ && *parity_ != Code(kAskedParity))
    otherwise.push_back(SetOtherwiseWords(LineSetting::kParity, *parity_));
  if (stopSize_ && *stopSize_ != Code(kAskedStopSize))
    otherwise.push_back(SetOtherwiseWords(LineSetting::kStopSize, *stopSize_));
  return otherwise;
}

}  // namespace tavik
