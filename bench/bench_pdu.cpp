// Our SMS codec side by side with libgammu's, on the messages this tool handles most: a 155-character
// programming message out, a 160-character reply in. Both sides go from text to text.
#include "gammu_pdu.h"
#include "pdu/decoder.h"
#include "pdu/encoder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string kNumber = "+48600123456";

// Pads "ZAP1:" with hex digits picked by the current length modulo 16 (at size 5 it appends '5')
// until the text is exactly 155 characters.
std::string programmingMessage() {
    std::string text = "ZAP1:";
    while (text.size() < 155)
        text += "0123456789ABCDEF"[text.size() % 16];
    return text;
}

// Pads "ODCZ1:" the same way to 160 characters, then has libgammu's side build the PDU, so both
// decoders read the same bytes.
std::string replyDeliver() {
    std::string text = "ODCZ1:";
    while (text.size() < 160)
        text += "0123456789ABCDEF"[text.size() % 16];
    return gammu_ref::encodeDeliver("+48601000310", kNumber, text);
}

void BM_EncodeSubmit155_Ours(benchmark::State& state) {
    const std::string text = programmingMessage();
    for (auto _ : state)
        benchmark::DoNotOptimize(pdu::SMSTextEncoder("", kNumber, text));
}
BENCHMARK(BM_EncodeSubmit155_Ours);

void BM_EncodeSubmit155_Gammu(benchmark::State& state) {
    const std::string text = programmingMessage();
    for (auto _ : state)
        benchmark::DoNotOptimize(gammu_ref::encodeSubmit(kNumber, text));
}
BENCHMARK(BM_EncodeSubmit155_Gammu);

void BM_DecodeDeliver160_Ours(benchmark::State& state) {
    const std::string pdu = replyDeliver();
    // A fixture that does not decode back to all 160 characters marks this benchmark as failed
    // instead of timing a wrong decode.
    if (pdu::SMSDecoder(pdu).text.size() != 160) state.SkipWithError("bad fixture");
    for (auto _ : state)
        benchmark::DoNotOptimize(pdu::SMSDecoder(pdu));
}
BENCHMARK(BM_DecodeDeliver160_Ours);

void BM_DecodeDeliver160_Gammu(benchmark::State& state) {
    const std::string pdu = replyDeliver();
    // The same check, made with libgammu's decoder.
    if (gammu_ref::decode(pdu).text.size() != 160) state.SkipWithError("bad fixture");
    for (auto _ : state)
        benchmark::DoNotOptimize(gammu_ref::decode(pdu));
}
BENCHMARK(BM_DecodeDeliver160_Gammu);

} // namespace

BENCHMARK_MAIN();
