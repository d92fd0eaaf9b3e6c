// A step of a macro file to and from its bytes: the record, then its data blocks, each checked against
// the counts that the record gives.
#include "appframe/macros/internal/step_image.h"

#include "appframe/internal/hooks.h"

#include <span>

namespace {

template <size_t N>
void EndText(char (&field)[N])
{
    field[N - 1] = '\0';
}

void EndTexts(xm_file_def& file)
{
    EndText(file.type);
    EndText(file.description);
    EndText(file.name);
    EndText(file.password);
    EndText(file.folder);
}

// The printing layer keeps the page size and the printer's flags in the last bytes of the destination and
// of the printer name: those two are read within their fields instead.
void EndTexts(xm_print_def& printer)
{
    EndText(printer.file_name);
    EndText(printer.font);
}

template <class Item>
std::vector<Item> TakeItems(kn::ByteReader& reader, short count)
{
    std::vector<Item> items(count);
    const kn::ByteView bytes = reader.Take(sizeof(Item) * items.size());
    if (!bytes.empty())
        std::memcpy(items.data(), bytes.data(), bytes.size());
    return items;
}

template <class Item>
void PutItems(kn::Bytes& image, const std::vector<Item>& items)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(items.data());
    image.insert(image.end(), bytes, bytes + sizeof(Item) * items.size());
}

} // namespace

uint64_t kn::macros::LengthByCounts(const xm_step_def& step)
{
    return sizeof(xm_step_def) + uint64_t{sizeof(xm_file_def)} * static_cast<uint16_t>(step.num_files) +
           uint64_t{sizeof(xr_range_def)} * static_cast<uint16_t>(step.num_ranges) +
           uint64_t{sizeof(xc_cond_def)} * static_cast<uint16_t>(step.num_conditions) +
           uint64_t{sizeof(xm_print_def)} * static_cast<uint16_t>(step.num_printers) + step.options_length +
           step.description_length;
}

bool kn::macros::Consistent(const xm_step_def& step)
{
    return step.num_files >= 0 && step.num_files <= kMaxFiles && step.num_ranges >= 0 &&
           step.num_conditions >= 0 && step.num_printers >= 0 && step.options_length <= kMaxBlock &&
           step.description_length <= kMaxBlock && step.length <= kMaxBlock &&
           LengthByCounts(step) == step.length;
}

void kn::macros::EndTexts(xm_step_def& step)
{
    EndText(step.application_name);
    EndText(step.application);
    EndText(step.task_name);
    EndText(step.variable_name);
    EndText(step.range_fields);
    EndText(step.range_levels);
    EndText(step.date_name);
    EndText(step.library);
    EndText(step.function);
}

kn::macros::StepData kn::macros::DecodeData(const xm_step_def& step, ByteView bytes)
{
    ByteReader reader(bytes);
    StepData data;
    data.files = TakeItems<xm_file_def>(reader, step.num_files);
    for (xm_file_def& file : data.files) {
        ::EndTexts(file);
        kn::framework::featureHooks.unscramble(file.password);
    }
    data.ranges = TakeItems<xr_range_def>(reader, step.num_ranges);
    data.conditions = TakeItems<xc_cond_def>(reader, step.num_conditions);
    data.printers = TakeItems<xm_print_def>(reader, step.num_printers);
    for (xm_print_def& printer : data.printers)
        ::EndTexts(printer);
    const ByteView options = reader.Take(step.options_length);
    data.options.assign(options.begin(), options.end());
    data.description = AsText(reader.Take(step.description_length));
    return data;
}

kn::Bytes kn::macros::EncodeStep(const xm_step_def& step, const StepData& data)
{
    Bytes image(sizeof step);
    std::memcpy(image.data(), &step, sizeof step);
    std::vector<xm_file_def> files = data.files;
    for (xm_file_def& file : files) {
        ::EndTexts(file);
        kn::framework::featureHooks.scramble(file.password);
    }
    PutItems(image, files);
    PutItems(image, data.ranges);
    PutItems(image, data.conditions);
    PutItems(image, data.printers);
    image.insert(image.end(), data.options.begin(), data.options.end());
    const ByteView description = AsBytes(data.description);
    image.insert(image.end(), description.begin(), description.end());
    return image;
}
