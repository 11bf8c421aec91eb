// The one reader of this sample tree: its own parse calls are allowed.
template <unsigned Flags, class Stream, class Handler>
bool parse(Stream& stream, Handler& handler)
{
    rapidjson::Reader reader;
    return !reader.template Parse<Flags>(stream, handler).IsError();
}
