// The simulated module reading the SMS texts sent to it: one text per line of the input, given to a
// module of each variant. Whatever it was sent, its configuration replies still load completely and
// its status reply still carries codes the status window knows.
#include "fuzz_check.h"

#include "module/reply.h"
#include "module/status.h"
#include "sim/sim_module.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::text(data, size);
    for (const module::Variant v : {module::Variant::Trx1, module::Variant::VaduD, module::Variant::ZizoR}) {
        sim::SimModule m(v);
        std::size_t from = 0;
        while (from <= input.size()) {
            const std::size_t end = std::min(input.find('\n', from), input.size());
            m.Answers("+48601602603", std::string(input.substr(from, end - from)));
            from = end + 1;
        }
        std::vector<std::string> requests{"ODCZ1", "ODCZ2"};
        if (module::isGprs(v)) requests.emplace_back(module::requestText(module::gprsReplyKind(v)));
        for (const std::string& request : requests) {
            const std::vector<sim::Answer> answers = m.Answers("+48601602603", request);
            fuzz::check(answers.size() == 1, "a read request got no single answer");
            module::ModuleConfig config;
            try {
                const module::ReplyResult r = module::applyReply(answers[0].content, config);
                fuzz::check(r.notLoaded.empty(), "a command left a value the window cannot show");
            } catch (const module::ReplyError&) {
                fuzz::fail("a configuration reply does not load");
            }
        }
        const std::vector<sim::Answer> status = m.Answers("+48601602603", "STATUS");
        fuzz::check(status.size() == 1, "STATUS got no single answer");
        const module::StatusReport r = module::decodeStatus(status[0].content);
        fuzz::check(r.output1 != module::kBadData && r.output2 != module::kBadData,
                    "a relay state is unknown");
    }
    return 0;
}
