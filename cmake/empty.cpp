// Placeholder so that a library without sources of its own still builds.
namespace { [[maybe_unused]] int queltan_empty_translation_unit; }
