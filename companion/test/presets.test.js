'use strict'
// The preset page as the module gives it to Companion: every motion with
// its own picture (the panel's SVG rendered afresh here must give the same
// PNG), the inputs and the run's buttons, each wired to actions and
// feedbacks the module defines.

const { test, before, after } = require('node:test')
const assert = require('node:assert/strict')
const fs = require('node:fs')
const os = require('node:os')
const path = require('node:path')
const { execFileSync } = require('node:child_process')
const { CompanionHost } = require('./support/companion_host')
const { kRenderer } = require('./support/rig')

const kPictures = path.join(__dirname, '..', '..', 'assets', 'pictures')

let host
let presets
before(async () => {
	// No program is needed for the definitions.
	host = await CompanionHost.start({ config: { host: '127.0.0.1', port: 1 } })
	await host.until(() => host.presets.length > 0, 'the presets')
	presets = new Map(host.presets.map((p) => [p.id, p]))
})
after(async () => host?.stop())

function rendered(svg) {
	const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kinewipe-picture-'))
	try {
		const png = path.join(folder, 'picture.png')
		execFileSync(kRenderer, [svg, '52', png], { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', XDG_RUNTIME_DIR: folder } })
		return fs.readFileSync(png).toString('base64')
	} finally {
		fs.rmSync(folder, { recursive: true, force: true })
	}
}

test('each motion with its own picture', () => {
	for (let n = 1; n <= 22; n++) {
		const preset = presets.get(`motion_${n}`)
		assert.ok(preset, `motion ${n}`)
		assert.deepEqual(preset.steps[0].down, [{ actionId: 'motion', options: { motion: n } }])
		assert.deepEqual(preset.feedbacks.map((f) => [f.feedbackId, f.options]), [['motion', { motion: n }]])
		const svg = path.join(kPictures, `motion-${String(n).padStart(2, '0')}.svg`)
		if (fs.existsSync(svg)) assert.equal(preset.style.png64, rendered(svg), `the picture of motion ${n}`)
		else assert.equal(preset.style.png64, undefined, `motion ${n} has no picture`)
	}
})

test('the inputs and the run\'s buttons', () => {
	const wired = (id) => {
		const p = presets.get(id)
		assert.ok(p, id)
		return { actions: p.steps[0].down.map((a) => [a.actionId, a.options]), feedbacks: p.feedbacks.map((f) => f.feedbackId) }
	}
	for (const line of ['a', 'b'])
		for (const input of [1, 2, 3])
			assert.deepEqual(wired(`line_${line}_${input}`), { actions: [['line', { line, input }]], feedbacks: ['line'] })
	assert.deepEqual(wired('standby'), { actions: [['standby', {}]], feedbacks: ['next'] })
	assert.deepEqual(wired('start'), { actions: [['start', {}]], feedbacks: ['next', 'running'] })
	assert.deepEqual(wired('stop'), { actions: [['stop', {}]], feedbacks: [] })
	assert.deepEqual(wired('go'), { actions: [['go', {}]], feedbacks: ['standing_by'] })
})

test('every preset uses only what the module defines', () => {
	for (const preset of host.presets) {
		for (const step of preset.steps)
			for (const action of [...step.down, ...step.up]) assert.ok(host.actions.has(action.actionId), `${preset.id}: ${action.actionId}`)
		for (const feedback of preset.feedbacks) assert.ok(host.feedbackDefinitions.has(feedback.feedbackId), `${preset.id}: ${feedback.feedbackId}`)
		for (const [, id] of (preset.style.text ?? '').matchAll(/\$\(kinewipe:([^)]+)\)/g)) assert.ok(host.variables.has(id), `${preset.id}: $(kinewipe:${id})`)
	}
})
