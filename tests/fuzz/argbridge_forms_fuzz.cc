// Option tables made from the input, exported into the interpreter: every
// variable read back holds what the table says, by a plain reading of the
// export's rules, and no other variable of those names is defined. Names
// are spelled as hosts name options (letters, digits, '-', '_', '.'); texts
// and list entries hold any byte but NUL. The layer is reset after each
// input, so that nothing of one table is seen by the next.
#include "option_table.h"

#include "halvo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

using namespace argbridge_test;

namespace {

struct input {
  const uint8_t *at;
  const uint8_t *end;
};

uint8_t take_byte(input *in) {
  return in->at < in->end ? *in->at++ : 0;
}

uint64_t take_bits(input *in, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; i++)
    value = value << 8 | take_byte(in);
  return value;
}

// Up to 63 bytes, none of them NUL; with the long bit, repeated to up to
// about 10,000 bytes, past the export's fixed buffer.
std::string take_text(input *in, bool may_be_long) {
  uint8_t control = take_byte(in);
  std::string text;
  for (int i = 0; i < (control & 0x3f); i++) {
    uint8_t c = take_byte(in);
    text += static_cast<char>(c != 0 ? c : '"');
  }
  if (may_be_long && (control & 0x40) && !text.empty()) {
    size_t length = static_cast<size_t>(take_byte(in)) * 40;
    std::string chunk = text;
    while (text.size() < length)
      text += chunk;
  }
  return text;
}

std::string take_name(input *in) {
  static const char alphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.";
  uint8_t control = take_byte(in);
  std::string name;
  for (int i = 0; i < (control & 0x0f); i++)
    name += alphabet[take_byte(in) % (sizeof alphabet - 1)];
  if ((control & 0xe0) == 0xe0 && !name.empty()) {
    std::string chunk = name;
    while (name.size() < 5000)
      name += chunk;
  }
  return name;
}

// What a variable should hold.
struct expected {
  hl_type type; // HL_BOOLEAN, HL_INTEGER, HL_STRING or HL_PAIR for a list
  bool truth;
  long number;
  std::string text;
  std::vector<std::string> list;
};

expected boolean(bool truth) {
  return {HL_BOOLEAN, truth, 0, {}, {}};
}
expected integer(long number) {
  return {HL_INTEGER, false, number, {}, {}};
}
expected string(const std::string &text) {
  return {HL_STRING, false, 0, text, {}};
}

// The table and everything it points to.
struct table {
  std::vector<option_desc> descs;
  std::deque<std::string> texts; // stable while more are added
  std::vector<list_ptr> lists;
};

const stacked_arg_list *take_list(input *in, table *t) {
  uint8_t control = take_byte(in);
  std::vector<const char *> entries;
  int32_t count;
  if (control & 0x80) {
    // A long list: a few short texts, taken in turn.
    size_t distinct = take_byte(in) % 4 + 1;
    std::vector<const char *> pool;
    for (size_t i = 0; i < distinct; i++)
      pool.push_back(t->texts.emplace_back(take_text(in, false)).c_str());
    for (size_t i = 0; i < static_cast<size_t>(control & 0x7f) * 32; i++)
      entries.push_back(pool[i % distinct]);
    count = static_cast<int32_t>(entries.size());
  } else if (control >= 0x70) {
    count = 0x6f - control; // no entries
  } else {
    for (int i = 0; i < (control & 0x0f); i++)
      entries.push_back(t->texts.emplace_back(take_text(in, true)).c_str());
    count = static_cast<int32_t>(entries.size());
  }
  list_ptr list = make_list(entries);
  list->entry_count = count;
  t->lists.push_back(std::move(list));
  return t->lists.back().get();
}

constexpr uint32_t presence_mask = 0x7, disabled_bit = 0x20, stacked_bit = 0x400,
                   type_mask = 0xf000, skip_bits = 0x280000;

void take_descriptor(input *in, table *t) {
  uint8_t control = take_byte(in);
  uint32_t flags = control & presence_mask;
  if (control & 0x08)
    flags |= disabled_bit;
  if (control & 0x10)
    flags |= stacked_bit;
  if ((control & 0xe0) == 0xe0)
    flags |= (take_byte(in) & 1) ? 0x80000 : 0x200000;
  flags |= type_bits(take_byte(in) & 0x0f);
  // Bits the export does not look at.
  flags |= static_cast<uint32_t>(take_bits(in, 4)) &
           ~(presence_mask | disabled_bit | stacked_bit | type_mask | skip_bits);
  uint16_t max_count = static_cast<uint16_t>(take_bits(in, 2));
  uint16_t occurrences = static_cast<uint16_t>(take_bits(in, 2));
  const char *name = t->texts.emplace_back(take_name(in)).c_str();
  option_desc d = make_desc(name, flags, max_count, occurrences);
  if (((flags & type_mask) >> ARGBRIDGE_ARG_TYPE_SHIFT) == 1)
    d.arg_value.text =
        (take_byte(in) & 1) ? t->texts.emplace_back(take_text(in, true)).c_str() : nullptr;
  else
    d.arg_value.number = static_cast<long>(take_bits(in, 8));
  if (take_byte(in) & 1)
    d.stacked_args = take_list(in, t);
  t->descs.push_back(d);
}

// The export's rules, read plainly: the variables in the order defined, a
// later definition replacing an earlier one of the same name.
std::map<std::string, expected> variables_of(const table &t) {
  std::map<std::string, expected> v;
  for (const option_desc &d : t.descs) {
    uint32_t flags = d.state_flags;
    if (flags & skip_bits)
      continue;
    std::string name = d.name;
    bool set = (flags & presence_mask) != 0;
    v["opt-enabled-" + name] = boolean((flags & disabled_bit) == 0);
    v["have-opt-" + name] = boolean(set);
    if (set && d.max_count > 1)
      v["opt-ct-" + name] = integer(d.occurrence_count);
    if (set && d.stacked_args != nullptr && (flags & stacked_bit)) {
      expected list = {HL_PAIR, false, 0, {}, {}};
      for (int32_t i = 0; i < d.stacked_args->entry_count; i++)
        list.list.emplace_back(d.stacked_args->entries[i]);
      v["opt-args-" + name] = list;
      continue;
    }
    switch ((flags & type_mask) >> ARGBRIDGE_ARG_TYPE_SHIFT) {
    case 1:
      if (d.arg_value.text != nullptr)
        v["opt-arg-" + name] = string(d.arg_value.text);
      break;
    case 3:
      v["opt-arg-" + name] = boolean(d.arg_value.number != 0);
      break;
    case 4:
      if (d.arg_value.number != 0)
        v["opt-arg-" + name] = integer(d.arg_value.number);
      break;
    case 5:
      v["opt-arg-" + name] = integer(d.arg_value.number);
      break;
    default:
      break;
    }
  }
  return v;
}

bool is_string(hl_value value, const std::string &text) {
  size_t length = 0;
  const char *bytes = hl_text(value, &length);
  return hl_type_of(value) == HL_STRING && length == text.size() &&
         memcmp(bytes, text.data(), length) == 0;
}

bool holds(hl_value value, const expected &e) {
  switch (e.type) {
  case HL_BOOLEAN:
    return hl_type_of(value) == HL_BOOLEAN && hl_boolean(value) == e.truth;
  case HL_INTEGER:
    return hl_type_of(value) == HL_INTEGER && hl_integer(value) == e.number;
  case HL_STRING:
    return is_string(value, e.text);
  default:
    for (const std::string &entry : e.list) {
      if (hl_type_of(value) != HL_PAIR || !is_string(hl_car(value), entry))
        return false;
      value = hl_cdr(value);
    }
    return hl_type_of(value) == HL_NIL;
  }
}

[[noreturn]] void wrong(const char *what, const std::string &variable) {
  fprintf(stderr, "%s: %.200s\n", what, variable.c_str());
  abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  input in = {data, data + size};
  table t;
  while (in.at < in.end && t.descs.size() < 64)
    take_descriptor(&in, &t);
  option_set set = make_set(t.descs);
  export_options_to_halvo(&set);

  std::map<std::string, expected> variables = variables_of(t);
  static const char *const prefixes[] = {"opt-enabled-", "have-opt-", "opt-ct-", "opt-arg-",
                                         "opt-args-"};
  for (const option_desc &d : t.descs) {
    for (const char *prefix : prefixes) {
      std::string variable = std::string(prefix) + d.name;
      hl_value value = hl_lookup(variable.c_str());
      auto found = variables.find(variable);
      if (found == variables.end()) {
        if (value != nullptr)
          wrong("defined though the table calls for no such variable", variable);
      } else if (!holds(value, found->second)) {
        wrong("not what the table holds", variable);
      }
    }
  }
  hl_reset();
  return 0;
}
