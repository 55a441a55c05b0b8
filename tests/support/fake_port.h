// SPDX-License-Identifier: GPL-3.0-or-later
// Ports held in memory. A FakePort records every write and serves bytes that the test (or a
// scripted panel in onWrite) queues; FakePorts hands them out by name like the system would. They
// speak as serial devices do (transports/serial/serial_words.*), unless a test gives them other
// words.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "port/serial_port.h"
#include "transports/serial/serial_words.h"

namespace tavik::testing {

struct FakeLine {
  std::vector<Bytes> writes;       // each Write() call, whole
  std::deque<std::uint8_t> input;  // bytes waiting to be read
  bool failed = false;             // the device is gone: status queries fail
  int opens = 0, closes = 0;
  bool open = false;
  // Runs at each Write(), e.g. a scripted panel that queues its answer.
  std::function<void(FakeLine&, const Bytes&)> onWrite;
  // Runs before each status query, e.g. to let bytes arrive in steps.
  std::function<void(FakeLine&)> onPoll;
  int polls = 0;
  int discards = 0;
  Bytes discarded;                   // every byte DiscardInput threw away, in order
  std::uint32_t replySilenceMs = 0;  // a network port's: how long a reply must stay unchanged
  const PortWords* wording = &SerialPortWords();          // a serial device's, unless a test says
  std::optional<LineSettings> settings = LineSettings{};  // the panel's, unless a test says
  std::vector<WaitEnd> waitEnds;                          // how each wait for a reply ended
  LineReport lineReport;        // what the line reports at the end of the next wait, then forgets
  bool costlyToReopen = false;  // a port the display test keeps open
  std::optional<OpenFailure> refusedAfterOpening;  // its far end refused it after all

  void Queue(const Bytes& bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }
};

class FakePort final : public SerialPort {
 public:
  explicit FakePort(std::shared_ptr<FakeLine> line) : line_(std::move(line)) {
    line_->open = true;
    ++line_->opens;
  }
  ~FakePort() override {
    line_->open = false;
    ++line_->closes;
    line_->input.clear();  // closing drops what is still queued
  }
  void Write(std::span<const std::uint8_t> bytes) override {
    Bytes copy(bytes.begin(), bytes.end());
    line_->writes.push_back(copy);
    if (line_->onWrite)
      line_->onWrite(*line_, copy);
  }
  std::optional<std::uint32_t> BytesWaiting() override {
    ++line_->polls;
    if (line_->onPoll)
      line_->onPoll(*line_);
    if (line_->failed)
      return std::nullopt;
    return static_cast<std::uint32_t>(line_->input.size());
  }
  Bytes DiscardInput() override {
    ++line_->discards;
    Bytes thrown(line_->input.begin(), line_->input.end());
    line_->discarded.insert(line_->discarded.end(), thrown.begin(), thrown.end());
    line_->input.clear();
    return thrown;
  }
  std::uint32_t ReplySilenceMs() const override { return line_->replySilenceMs; }
  Bytes PeekInput(std::uint32_t count) override {
    const auto end = line_->input.begin() + std::min<std::size_t>(count, line_->input.size());
    return Bytes(line_->input.begin(), end);
  }
  LineReport TakeLineReport() override { return std::exchange(line_->lineReport, {}); }
  bool CostlyToReopen() const override { return line_->costlyToReopen; }
  std::optional<OpenFailure> RefusedAfterOpening() const override {
    return line_->refusedAfterOpening;
  }
  const PortWords& Wording() const override { return *line_->wording; }
  std::optional<LineSettings> Settings() const override { return line_->settings; }
  void WaitEnded(const WaitEnd& end) override { line_->waitEnds.push_back(end); }
  std::optional<std::uint8_t> ReadByte() override {
    if (line_->failed || line_->input.empty())
      return std::nullopt;
    const auto byte = line_->input.front();
    line_->input.pop_front();
    return byte;
  }

 private:
  std::shared_ptr<FakeLine> line_;
};

class FakePorts final : public PortProvider {
 public:
  // Adds a port the system lists; returns its line for scripting and inspection.
  std::shared_ptr<FakeLine> Add(const std::string& name, PortInfo info = {}) {
    info.name = name;
    ports_.push_back(std::move(info));
    return lines_[name] = std::make_shared<FakeLine>();
  }
  // A port that opens by its name although the system does not list it: a link, say.
  std::shared_ptr<FakeLine> AddUnlisted(const std::string& name) {
    return lines_[name] = std::make_shared<FakeLine>();
  }
  // The device is unplugged: the system no longer lists it and it does not open.
  void Remove(const std::string& name) {
    std::erase_if(ports_, [&name](const PortInfo& port) { return port.name == name; });
    lines_.erase(name);
  }
  // A listed port that cannot be opened, and why: by default, another program holds it.
  void Refuse(const std::string& name, OpenFailure failure = SerialFailure(SerialCause::kHeld)) {
    refused_[name] = std::move(failure);
  }

  using PortProvider::Open;
  std::vector<PortInfo> ListPorts() override { return ports_; }
  std::unique_ptr<SerialPort> Open(const std::string& name, OpenFailure& failure) override {
    auto it = lines_.find(name);
    if (it == lines_.end()) {
      failure = SerialFailure(SerialCause::kNotPresent);
      return nullptr;
    }
    if (auto refused = refused_.find(name); refused != refused_.end()) {
      failure = refused->second;
      return nullptr;
    }
    if (it->second->open) {
      failure = SerialFailure(SerialCause::kHeld);
      return nullptr;
    }
    return std::make_unique<FakePort>(it->second);
  }

 private:
  std::vector<PortInfo> ports_;
  std::map<std::string, std::shared_ptr<FakeLine>> lines_;
  std::map<std::string, OpenFailure> refused_;
};

}  // namespace tavik::testing
