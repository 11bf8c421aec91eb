// Every form of a direct parse, each on its own line, and mentions that are not calls.
void direct(rapidjson::Document& document, rapidjson::Document* pointer, char* text, std::size_t size)
{
    document.Parse(text, size);
    document.Parse<rapidjson::kParseIterativeFlag>(text);
    pointer->ParseInsitu(text);
    document . ParseStream(stream);
    reader.Parse<rapidjson::kParseInsituFlag>(stream, handler);
    reader.template Parse<0>(stream, handler);
    reader.IterativeParseNext<0>(stream, handler);
    document.Populate(generator);
    // document.Parse(text) in a comment is no call
    /* nor pointer->Parse(text) in a block comment */
    /* nor one spread
       over lines: document.Parse(text);
    */
    const auto values = std::vector<int>{1, 2}; int parsed = 0; document.Parse(text); // after a ; and [ ] on one line
    ax::json::parseDocument(document, text, size); // the reader's own entry points are fine
    bool ParseThis = ParsedValue(text);
}
