-- SPDX-License-Identifier: GPL-3.0-or-later
-- tavik.lua: Wireshark's dissector for the frames between tavik and an indicator display panel.
--
-- Every frame is 0x80, a function byte, a payload length L, L bytes of payload, and the
-- CRC-16/MODBUS of all before it, low byte first. The functions: 0x6D layout write (a names
-- frame, payload 0x01 ..., then a units frame, 0x02 ...), 0x6E layout read (request payload 0x00;
-- the reply carries family, time, screens - 1, lines and a pair of bytes a line), 0x04 display
-- test (40 groups of 9A, pattern, counter in BCD). Texts are Windows-1251, each after its length.
--
-- Captures from `tavik-cli --capture` and `tavik-panel --capture` (pcapng, link type USER0, the
-- direction in each packet's flags, the interface described as "<program> on <port>") are
-- decoded as they open. A TCP capture of a socket:// port is decoded with Decode As... TCP port
-- -> TAVIK on the server's port; frames split across segments are put together.
-- Load it with `tshark -X lua_script:tavik.lua`, or install it among Wireshark's Lua plugins.

-- Loaded once: where the installed plugin and a -X lua_script: copy are both given, the first
-- to load stands, and the other leaves it be rather than fail.
local loaded, earlier = pcall(Dissector.get, "tavik")
if loaded and earlier ~= nil then
  return
end

local tavik = Proto("tavik", "tavik display panel link")

local kAddress = 0x80
local kWrite, kRead, kTest = 0x6D, 0x6E, 0x04
local kNames, kUnits = 0x01, 0x02

local functions = {[kWrite] = "layout write", [kRead] = "layout read", [kTest] = "display test"}
local subfunctions = {[kNames] = "names", [kUnits] = "units"}
local families = {[0] = "three-phase", [1] = "two-channel", [2] = "battery"}

local f = tavik.fields
f.address = ProtoField.uint8("tavik.address", "Address", base.HEX)
f["function"] = ProtoField.uint8("tavik.function", "Function", base.HEX, functions)
f.length = ProtoField.uint8("tavik.length", "Payload length", base.DEC)
f.payload = ProtoField.bytes("tavik.payload", "Payload")
f.crc = ProtoField.uint16("tavik.crc", "CRC", base.HEX)
f.crc_ok = ProtoField.bool("tavik.crc_ok", "CRC checks")
f.crc_computed = ProtoField.uint16("tavik.crc_computed", "CRC computed", base.HEX)
f.subfunction = ProtoField.uint8("tavik.subfunction", "Sub-function", base.HEX, subfunctions)
f.family = ProtoField.uint8("tavik.family", "Converter family", base.DEC, families)
f.time = ProtoField.uint8("tavik.time", "Indication time, s", base.DEC)
f.screens = ProtoField.uint8("tavik.screens", "Screens", base.DEC)
f.lines = ProtoField.uint8("tavik.lines", "Lines per screen", base.DEC)
f.line = ProtoField.none("tavik.line", "Line")
f.code = ProtoField.uint8("tavik.code", "Parameter code", base.DEC)
f.pair_first = ProtoField.uint8("tavik.pair_first", "First byte of the pair", base.HEX)
f.name_length = ProtoField.uint8("tavik.name_length", "Name length", base.DEC)
f.name = ProtoField.string("tavik.name", "Name")
f.unit_length = ProtoField.uint8("tavik.unit_length", "Unit length", base.DEC)
f.unit = ProtoField.string("tavik.unit", "Unit")
f.group = ProtoField.none("tavik.group", "Group")
f.marker = ProtoField.uint8("tavik.marker", "Marker", base.HEX)
f.pattern = ProtoField.uint8("tavik.pattern", "Pattern", base.HEX)
f.counter = ProtoField.uint16("tavik.counter", "Counter", base.DEC)
f.not_frame = ProtoField.bytes("tavik.not_frame", "Not a well-formed frame")
f.trailing = ProtoField.bytes("tavik.trailing", "Bytes after the frame")

local e = {
  crc = ProtoExpert.new("tavik.crc.wrong", "CRC does not check", expert.group.CHECKSUM,
                        expert.severity.WARN),
  length = ProtoExpert.new("tavik.length.wrong", "Length byte disagrees with the bytes",
                           expert.group.MALFORMED, expert.severity.WARN),
  address = ProtoExpert.new("tavik.address.wrong", "Address is not 0x80",
                            expert.group.MALFORMED, expert.severity.WARN),
  payload = ProtoExpert.new("tavik.payload.wrong", "Payload the receiver cannot take",
                            expert.group.MALFORMED, expert.severity.WARN),
}
tavik.experts = {e.crc, e.length, e.address, e.payload}

-- CRC-16/MODBUS: initial 0xFFFF, reflected polynomial 0xA001, no final exclusive-or.
local function crc16(range)
  local crc = 0xFFFF
  for i = 0, range:len() - 1 do
    crc = bit32.bxor(crc, range(i, 1):uint())
    for _ = 1, 8 do
      if bit32.band(crc, 1) == 1 then
        crc = bit32.bxor(bit32.rshift(crc, 1), 0xA001)
      else
        crc = bit32.rshift(crc, 1)
      end
    end
  end
  return crc
end

local function bytes_word(n)
  return n == 1 and "1 byte" or (n .. " bytes")
end

local function payload_word(n)
  return "payload " .. bytes_word(n)
end

local function hex(value, digits)
  return string.format("0x%0" .. digits .. "X", value)
end

-- The names frame: family, time, screens - 1, lines, then code, name length, name a line.
local function names_payload(tvb, p, length, tree)
  if length < 5 then
    tree:add_proto_expert_info(e.payload, "names frame shorter than its header")
    return
  end
  tree:add(f.subfunction, tvb(p, 1))
  tree:add(f.family, tvb(p + 1, 1))
  tree:add(f.time, tvb(p + 2, 1))
  local screens = tvb(p + 3, 1):uint() + 1
  tree:add(f.screens, tvb(p + 3, 1), screens)
  local lines = tvb(p + 4, 1):uint()
  tree:add(f.lines, tvb(p + 4, 1))
  local at, last = p + 5, p + length
  for s = 1, screens do
    for l = 1, lines do
      if at + 2 > last then
        tree:add_proto_expert_info(e.payload, "names frame ends before screen " .. s ..
                                   ", line " .. l)
        return
      end
      local n = tvb(at + 1, 1):uint()
      if at + 2 + n > last then
        tree:add_proto_expert_info(e.payload, "name of screen " .. s .. ", line " .. l ..
                                   " runs past the payload")
        return
      end
      local line = tree:add(f.line, tvb(at, 2 + n))
      local name = n > 0 and tvb(at + 2, n):string(ENC_WINDOWS_1251) or ""
      line:set_text(string.format("Screen %d, line %d: code %d, %s", s, l, tvb(at, 1):uint(),
                                  name))
      line:add(f.code, tvb(at, 1))
      line:add(f.name_length, tvb(at + 1, 1))
      if n > 0 then
        line:add_packet_field(f.name, tvb(at + 2, n), ENC_WINDOWS_1251)
      else
        line:add(f.name, tvb(at + 1, 1), "")
      end
      at = at + 2 + n
    end
  end
  if at < last then
    tree:add_proto_expert_info(e.payload, bytes_word(last - at) .. " after the last line")
  end
end

-- The units frame: unit length and unit a line, in the names frame's order.
local function units_payload(tvb, p, length, tree)
  tree:add(f.subfunction, tvb(p, 1))
  local at, last, index = p + 1, p + length, 1
  while at < last do
    local n = tvb(at, 1):uint()
    if at + 1 + n > last then
      tree:add_proto_expert_info(e.payload, "unit " .. index .. " runs past the payload")
      return
    end
    local unit = n > 0 and tvb(at + 1, n):string(ENC_WINDOWS_1251) or ""
    local item = tree:add(f.line, tvb(at, 1 + n))
    item:set_text(string.format("Unit %d: %s", index, unit))
    item:add(f.unit_length, tvb(at, 1))
    if n > 0 then
      item:add_packet_field(f.unit, tvb(at + 1, n), ENC_WINDOWS_1251)
    else
      item:add(f.unit, tvb(at, 1), "")
    end
    at = at + 1 + n
    index = index + 1
  end
end

-- The read reply, as the read takes it: by position from the reply's first byte, its CRC not
-- looked at; family, time, screens - 1 (at most 4), lines (3 or 8), then a pair a line whose
-- second byte is the code. A reply too short for all of it, or of more than 5 screens, is refused.
local function read_reply(tvb, p, available, tree)
  if available < 7 then
    tree:add_proto_expert_info(e.payload, "too short for a read reply: the read refuses it")
    return
  end
  tree:add(f.family, tvb(p + 3, 1))
  tree:add(f.time, tvb(p + 4, 1))
  local screens = tvb(p + 5, 1):uint() + 1
  tree:add(f.screens, tvb(p + 5, 1), screens)
  local lines = tvb(p + 6, 1):uint()
  local lines_item = tree:add(f.lines, tvb(p + 6, 1))
  if screens > 5 then
    tree:add_proto_expert_info(e.payload, "more than 5 screens: the read refuses it")
    return
  end
  if lines ~= 3 and lines ~= 8 then
    lines_item:append_text(" (neither 3 nor 8: the read keeps the line count in force; " ..
                           "codes shown for 8)")
    lines = 8
  end
  local at = p + 7
  for s = 1, screens do
    for l = 1, lines do
      if at + 2 > p + available then
        tree:add_proto_expert_info(e.payload, "reply ends before screen " .. s .. ", line " ..
                                   l .. ": the read refuses it")
        return
      end
      local line = tree:add(f.line, tvb(at, 2))
      line:set_text(string.format("Screen %d, line %d: code %d", s, l, tvb(at + 1, 1):uint()))
      line:add(f.pair_first, tvb(at, 1))
      line:add(f.code, tvb(at + 1, 1))
      at = at + 2
    end
  end
end

-- The display test: 40 groups of 9A, pattern, counter high and low in BCD.
local function test_payload(tvb, p, length, tree)
  local function from_bcd(byte)
    return bit32.rshift(byte, 4) * 10 + bit32.band(byte, 0x0F)
  end
  local at, index = p, 1
  while at + 4 <= p + length do
    local counter = from_bcd(tvb(at + 2, 1):uint()) * 100 + from_bcd(tvb(at + 3, 1):uint())
    local group = tree:add(f.group, tvb(at, 4))
    group:set_text(string.format("Group %d: pattern 0x%02X, counter %04d", index,
                                 tvb(at + 1, 1):uint(), counter))
    group:add(f.marker, tvb(at, 1))
    group:add(f.pattern, tvb(at + 1, 1))
    group:add(f.counter, tvb(at + 2, 2), counter)
    at = at + 4
    index = index + 1
  end
end

-- What the frame is, as the exchange trace says it.
local function describe(func, first, length, inbound)
  local payload = payload_word(length)
  if inbound then
    if func == kRead then return "read reply, " .. payload end
    if func == kWrite then return "write reply, " .. payload end
    return "reply of function " .. hex(func, 2) .. ", " .. payload
  end
  if func == kWrite then
    if first == kNames then return "names frame, " .. payload end
    if first == kUnits then return "units frame, " .. payload end
    return "layout write frame, " .. payload
  end
  if func == kRead then return "read request" end
  if func == kTest then return "display-test frame, " .. payload end
  return "frame of function " .. hex(func, 2) .. ", " .. payload
end

-- Why the bytes are no well-formed frame, as the exchange trace says it; nil for a frame.
local function malformation(tvb, p, size)
  if size < 5 then return "too short for a frame" end
  local address = tvb(p, 1):uint()
  if address ~= kAddress then return "address " .. hex(address, 2) .. ", not 0x80" end
  local announced = tvb(p + 2, 1):uint() + 5
  if announced ~= size then return "its length byte announces " .. bytes_word(announced) end
  local carried = tvb(p + size - 2, 2):le_uint()
  local computed = crc16(tvb(p, size - 2))
  if carried ~= computed then
    return "CRC " .. hex(carried, 4) .. ", not " .. hex(computed, 4)
  end
  return nil
end

-- Dissects the frame of `size` bytes at `p`; `inbound` tells the panel's (nil: unknown, and a
-- frame only tavik sends is taken for tavik's).
local function dissect_frame(tvb, p, size, root, inbound)
  local tree = root:add(tavik, tvb(p, size))
  if inbound == nil then
    inbound = not (size == 6 and tvb(p + 1, 1):uint() == kRead) and
                  not (size >= 4 and tvb(p + 1, 1):uint() == kWrite and
                       (tvb(p + 3, 1):uint() == kNames or tvb(p + 3, 1):uint() == kUnits)) and
                  not (size >= 2 and tvb(p + 1, 1):uint() == kTest)
  end
  local why = malformation(tvb, p, size)
  local text
  if why ~= nil and (size < 3 or tvb(p, 1):uint() ~= kAddress) then
    text = bytes_word(size) .. ", not a well-formed frame: " .. why
    tree:add(f.not_frame, tvb(p, size))
    if size >= 1 and tvb(p, 1):uint() ~= kAddress then
      tree:add_proto_expert_info(e.address, why)
    else
      tree:add_proto_expert_info(e.length, why)
    end
    tree:append_text(", " .. text)
    return text
  end

  tree:add(f.address, tvb(p, 1))
  local func = tvb(p + 1, 1):uint()
  tree:add(f["function"], tvb(p + 1, 1))
  local length = tvb(p + 2, 1):uint()
  local length_item = tree:add(f.length, tvb(p + 2, 1))
  local whole = math.min(size, length + 5)
  local body = math.min(length, math.max(size - 3, 0))
  if body > 0 then
    tree:add(f.payload, tvb(p + 3, body))
  end
  if size ~= length + 5 then
    length_item:add_proto_expert_info(e.length, "the length byte announces " ..
                                      bytes_word(length + 5) .. ", the packet holds " ..
                                      bytes_word(size))
  end
  if size >= length + 5 then
    local carried = tvb(p + length + 3, 2):le_uint()
    local computed = crc16(tvb(p, length + 3))
    tree:add_le(f.crc, tvb(p + length + 3, 2))
    local ok_item = tree:add(f.crc_ok, tvb(p + length + 3, 2), carried == computed)
    if carried ~= computed then
      tree:add(f.crc_computed, tvb(p + length + 3, 2), computed):set_generated()
      ok_item:add_proto_expert_info(e.crc, "CRC " .. hex(carried, 4) .. ", not " ..
                                    hex(computed, 4))
    end
    if size > whole then
      tree:add(f.trailing, tvb(p + whole, size - whole))
    end
  end

  local first = length > 0 and size > 3 and tvb(p + 3, 1):uint() or nil
  if inbound and func == kRead then
    read_reply(tvb, p, size, tree)
  elseif not inbound and func == kWrite and first == kNames then
    names_payload(tvb, p + 3, body, tree)
  elseif not inbound and func == kWrite and first == kUnits then
    units_payload(tvb, p + 3, body, tree)
  elseif not inbound and func == kTest then
    test_payload(tvb, p + 3, body, tree)
  end

  if why ~= nil then
    text = bytes_word(size) .. ", not a well-formed frame: " .. why
  else
    text = describe(func, first, length, inbound)
  end
  tree:append_text(", " .. text)
  return text
end

local function show(pinfo, texts)
  pinfo.cols.protocol = "TAVIK"
  pinfo.cols.info = table.concat(texts, "; ")
end

local interface_description = Field.new("frame.interface_description")

-- A packet of a capture of tavik's own is one frame sent or one reply as it was taken, its
-- direction in its flags. The interface's description says whose side it is: tavik-panel
-- receives what the others send.
local function dissect_packet(tvb, pinfo, root)
  local size = tvb:len()
  local inbound = nil
  if pinfo.p2p_dir == P2P_DIR_RECV then
    inbound = true
  elseif pinfo.p2p_dir == P2P_DIR_SENT then
    inbound = false
  end
  local description = interface_description()
  if inbound ~= nil and description and tostring(description.value):find("^tavik%-panel") then
    inbound = not inbound
  end
  show(pinfo, {dissect_frame(tvb, 0, size, root, inbound)})
  return size
end

-- The stream of a socket:// port holds frames one after another, split across segments as TCP
-- pleases; what does not start with 0x80 runs to the segment's end. What the server's port
-- sends is the panel's.
local function dissect_stream(tvb, pinfo, root)
  local size = tvb:len()
  local inbound = pinfo.src_port == pinfo.match_uint
  local texts = {}
  local at = 0
  while at < size do
    if tvb(at, 1):uint() ~= kAddress then
      table.insert(texts, dissect_frame(tvb, at, size - at, root, inbound))
      at = size
    elseif size - at < 3 then
      pinfo.desegment_offset = at
      pinfo.desegment_len = DESEGMENT_ONE_MORE_SEGMENT
      break
    else
      local need = tvb(at + 2, 1):uint() + 5
      if size - at < need then
        pinfo.desegment_offset = at
        pinfo.desegment_len = need - (size - at)
        break
      end
      table.insert(texts, dissect_frame(tvb, at, need, root, inbound))
      at = at + need
    end
  end
  if #texts > 0 then show(pinfo, texts) end
  return size
end

function tavik.dissector(tvb, pinfo, root)
  if tvb:len() == 0 then return 0 end
  if pinfo.src_port ~= 0 or pinfo.dst_port ~= 0 then
    return dissect_stream(tvb, pinfo, root)
  end
  return dissect_packet(tvb, pinfo, root)
end

DissectorTable.get("wtap_encap"):add(wtap_encaps.USER0, tavik)
DissectorTable.get("tcp.port"):add_for_decode_as(tavik)
