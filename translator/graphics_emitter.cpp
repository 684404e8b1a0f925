// Graphics, sound and screen-size statements: operands converted to the
// runtime's types, with the bits of what was written.
#include "emitter.h"
#include "statement_forms.h"

namespace translator {

// Chooses the runtime form by the statement's name and passes operands by position in s.exprs. An
// omitted operand becomes "0", and a flag word tells the runtime which operands were written.
std::string Emitter::graphics_statement(Function& f, const Stmt& s) {
  const std::vector<ExprPtr>& e = s.exprs;
  // A null entry, or one past the end, counts as not written.
  auto given = [&](size_t i) { return i < e.size() && e[i] != nullptr; };
  auto number = [&](size_t i, BasicType type) {
    return given(i) ? convert(expression(f, *e[i]), type, e[i]->pos) : std::string("0");
  };
  auto single = [&](size_t i) { return number(i, BasicType::Single); };
  auto dbl = [&](size_t i) { return number(i, BasicType::Double); };
  auto integer = [&](size_t i) { return number(i, BasicType::Long); };
  // Colours go through LONG and are then cast to 32-bit unsigned.
  auto colour = [&](size_t i) { return "static_cast<uint32_t>(" + number(i, BasicType::Long) + ")"; };
  auto bits = [](uint32_t b) { return std::to_string(b); };
  const std::string& w = s.name;
  // The low byte of variant holds the STEP bits. The bits above carry the value that PUT and LINE
  // read with variant >> 8.
  uint32_t step = static_cast<uint32_t>(s.variant) & 0xFF;
  if (w == "GET" || w == "PUT") {
    // The array (a numeric one), whole or from an element on.
    const Expr& name = *e[w == "GET" ? 4 : 2];
    Symbol* a = array_symbol(f, name, name.has_arguments ? name.args.size() : 0, false);
    // Only numeric arrays hold the image bytes; string, record and fixed-length arrays are
    // refused.
    if (a->type == BasicType::String || a->record != nullptr || a->fixed_length > 0) {
      throw EmitFailure{name.pos, "Type mismatch"};
    }
    std::string element = "nullptr";
    // With subscripts the bytes start at that element; without them, nullptr stands for the whole
    // array.
    if (name.has_arguments) element = "&" + array_element(f, name).code;
    std::string bytes = form(Form::ArrayBytes, {a->array_pointer(), element});
    if (w == "GET") return form(Form::GraphicsGet, {single(0), single(1), single(2), single(3), bytes, bits(step)});
    return form(Form::GraphicsPut, {single(0), single(1), bytes, std::to_string(s.variant >> 8), bits(step)});
  }
  if (w == "PSET" || w == "PRESET") {
    // Bit 2 records a written colour, so with no STEP bits and a colour the flags are 2.
    return form(w == "PSET" ? Form::PsetPoint : Form::PresetPoint,
                {single(0), single(1), colour(2), bits(step | (given(2) ? 2u : 0u))});
  }
  if (w == "LINE") {
    int kind = s.variant >> 8;
    // Bit 8 marks a written colour and bit 16 a written sixth operand, which is passed as 16 bits.
    uint32_t flags = step | (given(4) ? 8u : 0u) | (given(5) ? 16u : 0u);
    return form(Form::LineStatement, {single(0), single(1), single(2), single(3), colour(4), std::to_string(kind),
                                      "static_cast<uint16_t>(" + integer(5) + ")", bits(flags)});
  }
  if (w == "CIRCLE") {
    // Bits 2, 4, 8 and 16 mark the fourth to seventh operands as written.
    uint32_t flags = step | (given(3) ? 2u : 0u) | (given(4) ? 4u : 0u) | (given(5) ? 8u : 0u) | (given(6) ? 16u : 0u);
    return form(Form::CircleStatement, {dbl(0), dbl(1), dbl(2), colour(3), dbl(4), dbl(5), dbl(6), bits(flags)});
  }
  if (w == "PAINT") {
    uint32_t flags = step | (given(2) ? 2u : 0u) | (given(3) ? 4u : 0u) | (given(4) ? 8u : 0u);
    if (given(2)) {
      Value paint = expression(f, *e[2]);
      // A string fill selects the tile form, which takes only the point and the flags.
      if (paint.type == BasicType::String) return form(Form::PaintTile, {single(0), single(1), bits(flags)});
    }
    if (given(4)) expression(f, *e[4]);  // checked; the runtime refuses a background (error 5)
    return form(Form::PaintStatement, {single(0), single(1), colour(2), colour(3), bits(flags)});
  }
  if (w == "VIEW") {
    uint32_t flags = step | (given(4) ? 4u : 0u) | (given(5) ? 8u : 0u);
    return form(Form::SetView, {integer(0), integer(1), integer(2), integer(3), colour(4), colour(5), bits(flags)});
  }
  if (w == "WINDOW") return form(Form::SetWindow, {single(0), single(1), single(2), single(3), bits(step)});
  // The boolean tells the runtime whether the first operand was written.
  if (w == "VIEW PRINT") return form(Form::ViewPrint, {integer(0), integer(1), given(0) ? "true" : "false"});
  if (w == "PALETTE") return form(Form::PaletteSet, {integer(0), colour(1), given(0) ? "true" : "false"});
  if (w == "WIDTH") {
    // Bits 1 and 2 mark the first and second operands, so WIDTH , 25 gives 2.
    return form(Form::SetWidth, {integer(0), integer(1), bits((given(0) ? 1u : 0u) | (given(1) ? 2u : 0u))});
  }
  if (w == "SLEEP") return form(Form::SleepStatement, {integer(0), given(0) ? "true" : "false"});
  if (w == "BEEP") return form(Form::BeepStatement);
  if (w == "SOUND") return form(Form::SoundStatement, {dbl(0), dbl(1)});
  if (w == "DRAW") return form(Form::DrawStatement, {string_value(f, *e[0])});
  // Every name not matched above is emitted as PLAY.
  return form(Form::PlayStatement, {string_value(f, *e[0])});
}

}  // namespace translator
