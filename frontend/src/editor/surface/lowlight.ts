// Syntax colouring: lowlight with the common set of languages.
import { common, createLowlight } from "lowlight";

export const lowlight = createLowlight(common);

/** The languages a code block can be coloured as. */
export const CODE_LANGUAGES = lowlight.listLanguages();
