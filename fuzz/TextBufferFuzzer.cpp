#include <cstddef>
#include <cstdint>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzText.h"
#include "TextModel.h"

namespace {

// Mostly units that make and break lines, so that edits meet breaks often; any unit now and then.
std::u16string TakeUnits(FuzzedDataProvider& provider, std::size_t maxUnits)
{
    static constexpr char16_t kUnits[] = {u'\r', u'\n', u'a', u'あ', 0x0000, 0x2028, 0xD800, 0xFEFF};
    std::u16string text(provider.ConsumeIntegralInRange<std::size_t>(0, maxUnits), u'\0');
    for (auto& unit : text) {
        const auto pick = provider.ConsumeIntegral<std::uint8_t>();
        unit = pick < std::size(kUnits) * 28 ? kUnits[pick % std::size(kUnits)]
                                             : static_cast<char16_t>(pick << 8 | pick);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    TextBuffer buffer;
    TextModel model;
    Edit start{Edit::Kind::Adopt, 0, 0, TakeUnits(provider, 64)};
    Require(ApplyToBoth(start, buffer, model).empty(), "the buffer adopts the text");
    while (provider.remaining_bytes() > 0) {
        Edit edit;
        edit.kind = provider.PickValueInArray({Edit::Kind::Replace, Edit::Kind::Replace, Edit::Kind::Replace,
                                               Edit::Kind::Undo, Edit::Kind::Redo, Edit::Kind::CloseUndoStep,
                                               Edit::Kind::Adopt, Edit::Kind::Assign});
        if (edit.kind == Edit::Kind::Replace) {
            edit.from = provider.ConsumeIntegralInRange<std::size_t>(0, model.Text().size());
            edit.to = provider.ConsumeIntegralInRange<std::size_t>(edit.from, model.Text().size());
            edit.typing = provider.ConsumeBool();
        }
        if (edit.kind == Edit::Kind::Replace || edit.kind == Edit::Kind::Adopt || edit.kind == Edit::Kind::Assign)
            edit.text = TakeUnits(provider, 8);
        const std::string difference = ApplyToBoth(edit, buffer, model);
        Require(difference.empty(), difference.c_str());
    }
    return 0;
}
