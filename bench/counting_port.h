// SPDX-License-Identifier: GPL-3.0-or-later
// A port that counts what passes through it, so that a benchmark takes its floor from the frames
// the exchange really sent and received rather than from sizes written down beside it.
#pragma once

#include <cstddef>
#include <memory>

#include "port/serial_port.h"

namespace tavik::bench {

class CountingPort final : public SerialPort {
 public:
  explicit CountingPort(std::unique_ptr<SerialPort> port) : port_(std::move(port)) {}

  void Write(std::span<const std::uint8_t> bytes) override {
    sent_ += bytes.size();
    port_->Write(bytes);
  }
  std::optional<std::uint32_t> BytesWaiting() override { return port_->BytesWaiting(); }
  std::optional<std::uint8_t> ReadByte() override {
    auto byte = port_->ReadByte();
    if (byte)
      ++received_;
    return byte;
  }

  Bytes DiscardInput() override { return port_->DiscardInput(); }
  std::optional<LineSettings> Settings() const override { return port_->Settings(); }
  std::uint32_t ReplySilenceMs() const override { return port_->ReplySilenceMs(); }
  const PortWords& Wording() const override { return port_->Wording(); }

  void Close() { port_.reset(); }

  std::size_t sent() const { return sent_; }
  std::size_t received() const { return received_; }

 private:
  std::unique_ptr<SerialPort> port_;
  std::size_t sent_ = 0;
  std::size_t received_ = 0;
};

}  // namespace tavik::bench
