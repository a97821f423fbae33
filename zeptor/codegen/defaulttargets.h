#pragma once
// The target-system table shipped with the program ("DDC.COD" in the program directory), written
// at build time by the tool make_ddc_cod. Ten targets in four families; each family has one
// encoding and its variants differ in the base cycle (TimeINC, the name's suffix in ms):
//
//  1..4  "80C166_10", "80C166_5", "80C166_3", "80C166_1": byte-addressed, little-endian,
//        far calls CALLS 0,addr (DA 00 lo hi), jump JMPS 0,addr (FA 00 lo hi), return RETS
//        (DB 00) followed by a NOP (CC 00); absolute targets; 32-bit fixed point (26 fractional
//        bits); user ROM from 1000h, user RAM from 9000h.
//  5..6  "I86_32_10", "I86_32_1": PC-based target with I/O boards; near CALL rel16 (E8), JMP
//        rel16 (E9), RET (C3) followed by two NOPs; relative targets; 32-bit fixed point;
//        little-endian; ROM from 1000h, RAM from 9000h.
//  7..8  "ADSP2181_10", "ADSP2181_1": word-addressed DSP (parameter area in 16-bit words),
//        most significant byte first, 24-bit instruction words (opcode byte + 16-bit address:
//        CALL 1C, JUMP 18, RTS 0A 00 00); absolute targets; 16-bit fixed point (10 fractional
//        bits); ROM from 2000h, RAM from 8000h.
//  9..10 "ADSP2191_10", "ADSP2191_1": as the ADSP 2181 targets with 32-bit fixed point.
//
// The block routines of commands 1..44 sit in the controller's firmware: routine k at
// 0100h + 20h x (k - 1) on the 80C166 and PC targets, at 0100h + 10h x (k - 1) (program-memory
// words) on the DSP targets. A site whose firmware differs ships its own "DDC.COD".
// Target 10 is the one a new project selects (its configuration's default).

#include "common/records.h"
#include "zeptor/project/targetsystem.h"

#include <initializer_list>
#include <vector>

namespace zeptor {

std::vector<TZielSystType> defaultTargetSystems();

/// An opcode template or address field from its first bytes (the rest zero).
OpcType opcodeBytes(std::initializer_list<std::uint8_t> b);
/// A byte-order descriptor from its first codes (256 + k: byte k + 1 of the value).
AdrType byteOrder(std::initializer_list<std::uint16_t> codes);
/// The records one after the other, as "DDC.COD" holds them.
ddc::Bytes defaultTargetTable();

} // namespace zeptor
