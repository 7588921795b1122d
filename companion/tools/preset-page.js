'use strict'
// Writes the module's preset page as an HTML page of 72 px buttons, for the
// README's picture: the presets exactly as the module gives them to
// Companion (loaded as Companion loads it, connected to kinewipe on the
// virtual unit), their variables filled in as Companion's preview does.
//   node tools/preset-page.js OUT.html    (KINEWIPE_BUILD: the build tree)

const fs = require('node:fs')
const { Rig } = require('../test/support/rig')
const { connected_host } = require('../test/support/companion_host')

const colour = (rgb) => `#${rgb.toString(16).padStart(6, '0')}`
const escape = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`)
const kPlace = { left: 'flex-start', center: 'center', right: 'flex-end', top: 'flex-start', bottom: 'flex-end' }

function button(preset, variables) {
	const style = preset.style
	const text = style.text
		.replace(/\$\(([^:)]+):([^)]+)\)/g, (_, _label, id) => variables.get(id) ?? '')
		.split('\\n')
		.map(escape)
		.join('<br>')
	const [textX, textY] = (style.alignment ?? 'center:center').split(':')
	const [pngX, pngY] = (style.pngalignment ?? 'center:center').split(':')
	// Companion fits "auto" text to the button: the largest size whose lines fit, by a bold face's average width.
	const lines = text.split('<br>')
	const fits = (px) => Math.max(...lines.map((l) => l.length)) * px * 0.62 <= 68 && lines.length * px * 1.1 <= 68
	const size = style.size === 'auto' ? [30, 24, 18, 14, 11, 9, 7].find(fits) ?? 7 : Number(style.size)
	const picture = style.png64
		? `<img src="data:image/png;base64,${style.png64}" style="position:absolute;left:0;right:0;top:0;bottom:0;margin:auto;${pngY === 'top' ? 'margin-top:2px' : ''}">`
		: ''
	return `<div class="button" title="${escape(preset.name)}" style="background:${colour(style.bgcolor)};color:${colour(style.color)}">
  ${picture}<div class="text" style="justify-content:${kPlace[textY]};align-items:${kPlace[textX]};font-size:${size}px"><span>${text}</span></div></div>`
}

async function main() {
	const out = process.argv[2]
	if (!out) throw new Error('usage: node tools/preset-page.js OUT.html')
	const rig = await Rig.start()
	const host = await connected_host(rig.port)
	try {
		const categories = new Map()
		for (const preset of host.presets) {
			if (!categories.has(preset.category)) categories.set(preset.category, [])
			categories.get(preset.category).push(button(preset, host.variables))
		}
		const sections = [...categories].map(([name, buttons]) => `<h2>${escape(name)}</h2><div class="grid">${buttons.join('\n')}</div>`)
		fs.writeFileSync(
			out,
			`<!DOCTYPE html><meta charset="utf-8"><title>Kinewipe presets</title>
<style>
body { margin: 12px; background: #222; color: #ddd; font-family: sans-serif; width: 616px; }
h2 { font-size: 14px; font-weight: normal; margin: 10px 0 6px; }
.grid { display: grid; grid-template-columns: repeat(8, 72px); gap: 4px; }
.button { position: relative; width: 72px; height: 72px; border-radius: 3px; overflow: hidden; }
.text { position: absolute; inset: 2px; display: flex; flex-direction: column; text-align: center; font-weight: bold; line-height: 1.1; white-space: nowrap; }
</style>
<h1 style="font-size:16px">Kinewipe: presets</h1>
${sections.join('\n')}
`,
		)
	} finally {
		await host.stop()
		await rig.stop()
	}
}

main().catch((error) => {
	console.error(error.message)
	process.exit(1)
})
