// The reference for the stepping benchmarks: the inkjs runtime plays a generated ink story
// of the same shape as the synthetic dialogue (a line per node, a two-option choice every
// 10 lines with a condition on the second option, a condition and a variable write every
// 40, 3,000 story variables), choosing the first option at every choice. Prints one JSON
// line per size with lines per second, without and with a state save (state.toJson) after
// every line. Usage: node inkjs_reference.mjs <inkjs folder> [sizes...]
import { createRequire } from "module";
import path from "path";

const [inkDir, ...sizeArgs] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(inkDir), "package.json"));
const { Compiler } = require("inkjs/compiler/Compiler");
const sizes = sizeArgs.length ? sizeArgs.map(Number) : [1000, 10000, 50000];
const VARIABLES = 3000;

function source(lines) {
    const out = [];
    for (let v = 0; v < VARIABLES; ++v) out.push(`VAR var_${v} = ${v % 7}`);
    out.push("VAR score = 0");
    for (let i = 0; i < lines; ++i) {
        if (i % 10 === 9) {
            out.push(`* [yes ${i}]`);
            out.push(`* {score >= 2} [no ${i}]`);
            out.push("-");
        } else if (i % 40 === 13) {
            out.push(`{score >= 2: Condition ${i} true|Condition ${i} false}`);
        } else if (i % 40 === 27) {
            out.push(`~ var_${i % VARIABLES} = ${i}`);
            out.push(`Action ${i}`);
        } else {
            out.push(`Message number ${i}`);
        }
    }
    out.push("-> END");
    return out.join("\n");
}

function play(json, save) {
    const { Story } = require("inkjs");
    const story = new Story(json);
    let lines = 0;
    let bytes = 0;
    const start = process.hrtime.bigint();
    for (;;) {
        while (story.canContinue) {
            story.Continue();
            ++lines;
            if (save) bytes = story.state.toJson().length;
        }
        if (story.currentChoices.length === 0) break;
        story.ChooseChoiceIndex(0);
    }
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    return { lines, seconds, bytes };
}

for (const size of sizes) {
    const json = new Compiler(source(size)).Compile().ToJson();
    play(json, false);  // warm-up: the runtime's code is compiled by the first run
    const plain = play(json, false);
    const saving = play(json, true);
    console.log(JSON.stringify({
        size,
        lines: plain.lines,
        lines_per_s: plain.lines / plain.seconds,
        save_lines_per_s: saving.lines / saving.seconds,
        state_bytes: saving.bytes,
    }));
}
